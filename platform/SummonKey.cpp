/*
 * Holds the summoning key through an X11 grab where that is available and through the desktop
 * portal otherwise. The constructor picks one for the object's life, and the other methods go to
 * whichever was made. A grab's result comes back from Hold() at once, while the portal's arrives
 * later through onOutcome.
 */
#include "platform/SummonKey.h"
#include "os/Translate.h"
#include "platform/PortalShortcut.h"
#include "platform/X11KeyGrab.h"

#include <utility>

namespace {

// What the desktop shows beside the key in its list of shortcuts.
constexpr const char* kDescription = N_("QUIVERMARK のウィンドウを呼び出す");

} // namespace

// Exactly one of the two is set once the constructor is done, so a null pGrab means that pPortal
// can be used.
struct CSummonKey::Impl {
    std::unique_ptr<CX11KeyGrab> pGrab;
    std::unique_ptr<CPortalShortcut> pPortal;
};

CSummonKey::CSummonKey(std::function<void(const std::string& token)> onPressed,
                       std::function<void(Outcome)> onOutcome)
    : m_pImpl(std::make_unique<Impl>()) {
    if (CX11KeyGrab::Available()) {
        // A press here brings no activation token, and onOutcome is not kept, as Hold() returns
        // the grab's result itself.
        m_pImpl->pGrab = std::make_unique<CX11KeyGrab>([onPressed] { onPressed({}); });
        return;
    }
    m_pImpl->pPortal = std::make_unique<CPortalShortcut>(
        std::move(onPressed), [onOutcome = std::move(onOutcome)](CPortalShortcut::Outcome outcome) {
            switch (outcome) {
            case CPortalShortcut::BOUND:
                return onOutcome(HELD);
            case CPortalShortcut::NO_PORTAL:
                return onOutcome(NO_WAY);
            case CPortalShortcut::REFUSED:
                return onOutcome(REFUSED);
            }
        });
}

CSummonKey::~CSummonKey() = default;

bool CSummonKey::CanHold() {
    return m_pImpl->pGrab || m_pImpl->pPortal->Available();
}

CSummonKey::Outcome CSummonKey::Hold(const CKeyChord& chord) {
    if (m_pImpl->pGrab) {
        switch (m_pImpl->pGrab->Grab(chord)) {
        case CX11KeyGrab::GRABBED:
            return HELD;
        case CX11KeyGrab::TAKEN:
            return TAKEN;
        case CX11KeyGrab::NOT_ON_KEYS:
            return NOT_ON_KEYS;
        }
    }
    m_pImpl->pPortal->Bind(chord, Tr(kDescription));
    return ASKED;
}

void CSummonKey::Release() {
    m_pImpl->pGrab ? m_pImpl->pGrab->Release() : m_pImpl->pPortal->Release();
}

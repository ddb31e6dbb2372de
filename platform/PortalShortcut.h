#pragma once

#include "platform/KeyChord.h"

#include <functional>
#include <memory>
#include <string>

// A global shortcut through the desktop portal (org.freedesktop.portal.GlobalShortcuts on the
// session bus), as a Wayland desktop lets a program have one: the program asks for a key, the
// desktop binds it (asking the user, as KDE does) and tells each press.
class CPortalShortcut {
public:
    enum Outcome {
        BOUND,
        NO_PORTAL, // no portal, or none with global shortcuts of a version known here
        REFUSED,   // the portal or the user did not bind it
    };

    // onActivated runs at each press, with the activation token the desktop gave for it
    // (xdg-activation), empty when it gave none; onOutcome once for each Bind.
    CPortalShortcut(std::function<void(const std::string& token)> onActivated,
                    std::function<void(Outcome)> onOutcome);
    ~CPortalShortcut(); // ends the session, and with it the shortcut
    CPortalShortcut(const CPortalShortcut&) = delete;
    CPortalShortcut& operator=(const CPortalShortcut&) = delete;

    // Whether the portal has global shortcuts. Asked once, waiting at most a second; known
    // from then on.
    bool Available();

    // Asks for the chord in place of the shortcut before: a new session with it as its one
    // shortcut. The answer comes later, through onOutcome.
    void Bind(const CKeyChord& chord, const std::string& description);
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

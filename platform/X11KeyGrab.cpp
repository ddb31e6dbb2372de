#include "platform/X11KeyGrab.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Keysyms of the modifier keys whose place among the eight modifiers the keyboard's
// layout chooses (X11's keysymdef.h).
constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb, kSuperR = 0xffec,
                       kNumLock = 0xff7f;

// The modifiers' masks as this display's layout has them: which of Mod1 to Mod5 holds Alt,
// Super (Qt's Meta) and Num Lock.
struct ModifierMasks {
    std::uint16_t alt = XCB_MOD_MASK_1;
    std::uint16_t meta = XCB_MOD_MASK_4;
    std::uint16_t numLock = 0;
};

ModifierMasks MasksOf(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    ModifierMasks masks;
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!mapping)
        return masks;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping);
    const int nPerModifier = mapping->keycodes_per_modifier;
    bool bAltFound = false, bMetaFound = false;
    for (int nModifier = 3; nModifier < 8; ++nModifier) { // Mod1 to Mod5
        const auto mask = static_cast<std::uint16_t>(1 << nModifier);
        for (int i = 0; i < nPerModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[nModifier * nPerModifier + i];
            const xcb_keysym_t keysym =
                keycode ? xcb_key_symbols_get_keysym(symbols, keycode, 0) : 0;
            if ((keysym == kAltL || keysym == kAltR) && !std::exchange(bAltFound, true))
                masks.alt = mask;
            if ((keysym == kSuperL || keysym == kSuperR) && !std::exchange(bMetaFound, true))
                masks.meta = mask;
            if (keysym == kNumLock)
                masks.numLock = mask;
        }
    }
    std::free(mapping);
    return masks;
}

} // namespace

struct CX11KeyGrab::Impl : QAbstractNativeEventFilter {
    std::function<void()> onPressed;
    xcb_connection_t* connection = X11Connection();
    xcb_window_t root = 0;
    std::vector<xcb_keycode_t> keycodes; // held, each with every lock key's state
    std::uint16_t modifiers = 0;
    std::uint16_t numLock = 0; // its mask; none when no key gives it
    bool bDown = false;
    xcb_timestamp_t released = 0; // when the key last came up

    explicit Impl(std::function<void()> fn) : onPressed(std::move(fn)) {
        if (!connection)
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        qGuiApp->installNativeEventFilter(this);
    }
    ~Impl() override {
        if (connection && qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    // The modifiers with Caps Lock, Num Lock, both or neither: a grab takes only the exact
    // state it names.
    std::vector<std::uint16_t> WithLocks() const {
        std::vector<std::uint16_t> states;
        for (const int caps : {0, int(XCB_MOD_MASK_LOCK)}) {
            states.push_back(modifiers | caps);
            if (numLock)
                states.push_back(modifiers | caps | numLock);
        }
        return states;
    }

    void Ungrab() {
        for (const xcb_keycode_t keycode : std::exchange(keycodes, {})) {
            for (const std::uint16_t state : WithLocks())
                xcb_ungrab_key(connection, keycode, root, state);
        }
        xcb_flush(connection);
        bDown = false;
    }

    // Only the grab sends key events to the root window, with exactly the modifiers held.
    // Qt is left the event too: it takes the event's time as that of the user's latest
    // action, which the window's activation then carries, so that a window manager's focus
    // stealing prevention lets it come to the front. It finds no window of its own for it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || keycodes.empty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->event != root ||
            std::find(keycodes.begin(), keycodes.end(), key->detail) == keycodes.end())
            return false;
        // A key held down repeats as presses, each after a release at the same time unless
        // the server is asked to leave those releases out.
        if (type == XCB_KEY_RELEASE) {
            bDown = false;
            released = key->time;
        } else if (!std::exchange(bDown, true) && key->time != released) {
            // After Qt has handled the event, not inside its handling.
            QTimer::singleShot(0, qGuiApp, [fn = onPressed] { fn(); });
        }
        return false;
    }
};

CX11KeyGrab::CX11KeyGrab(std::function<void()> onPressed)
    : m_pImpl(std::make_unique<Impl>(std::move(onPressed))) {}

CX11KeyGrab::~CX11KeyGrab() {
    Release();
}

bool CX11KeyGrab::Available() {
    return X11Connection() != nullptr;
}

CX11KeyGrab::Result CX11KeyGrab::Grab(const CKeyChord& chord) {
    Impl& d = *m_pImpl;
    Release();
    if (!d.connection)
        return NOT_ON_KEYS;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(d.connection);
    const ModifierMasks masks = MasksOf(d.connection, symbols);
    std::vector<xcb_keycode_t> keycodes;
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, chord.keysym)) {
        for (const xcb_keycode_t* keycode = found; *keycode != XCB_NO_SYMBOL; ++keycode)
            keycodes.push_back(*keycode);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    if (keycodes.empty())
        return NOT_ON_KEYS;

    d.modifiers = static_cast<std::uint16_t>(
        (chord.bShift ? XCB_MOD_MASK_SHIFT : 0) | (chord.bCtrl ? XCB_MOD_MASK_CONTROL : 0) |
        (chord.bAlt ? masks.alt : 0) | (chord.bMeta ? masks.meta : 0));
    d.numLock = masks.numLock;
    d.keycodes = std::move(keycodes);
    // Checked, so that a refusal comes back here rather than to Qt's error log.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : d.keycodes) {
        for (const std::uint16_t state : d.WithLocks())
            cookies.push_back(xcb_grab_key_checked(d.connection, 0, d.root, state, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool bTaken = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(d.connection, cookie)) {
            bTaken = bTaken || error->error_code == XCB_ACCESS;
            std::free(error);
        }
    }
    if (bTaken) {
        d.Ungrab();
        return TAKEN;
    }
    return GRABBED;
}

void CX11KeyGrab::Release() {
    if (m_pImpl->connection)
        m_pImpl->Ungrab();
}

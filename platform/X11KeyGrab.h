#pragma once

#include "platform/KeyChord.h"

#include <functional>
#include <memory>

// A key taken from the whole X display: its presses come to this program whichever window
// has the focus, whatever lock keys (Caps Lock, Num Lock) are on.
class CX11KeyGrab {
public:
    enum Result {
        GRABBED,
        TAKEN,       // another program has it
        NOT_ON_KEYS, // no key of the keyboard's layout gives it
    };

    // onPressed runs on the user-interface thread at each press; not again while the key is
    // held down and repeats.
    explicit CX11KeyGrab(std::function<void()> onPressed);
    ~CX11KeyGrab(); // lets go of the key
    CX11KeyGrab(const CX11KeyGrab&) = delete;
    CX11KeyGrab& operator=(const CX11KeyGrab&) = delete;

    // The program shows its windows on an X server.
    static bool Available();

    // Takes the key in place of the one taken before, if any; on TAKEN or NOT_ON_KEYS none
    // is held.
    Result Grab(const CKeyChord& chord);
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

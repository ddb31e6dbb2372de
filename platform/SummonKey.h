#pragma once

#include "platform/KeyChord.h"

#include <functional>
#include <memory>
#include <string>

// The key that calls the program's window from anywhere on the desktop: taken from the X
// display on X11, asked of the desktop portal elsewhere (Wayland).
class CSummonKey {
public:
    enum Outcome {
        HELD,
        ASKED,       // the portal was asked; its answer comes through onOutcome
        TAKEN,       // another program has the key (X11)
        NOT_ON_KEYS, // no key of the keyboard's layout gives it (X11)
        NO_WAY,      // this desktop binds keys only in its own settings (no portal has them)
        REFUSED,     // the portal or the user did not bind it
    };

    // onPressed runs on the user-interface thread at each press, with the desktop's activation
    // token for it, if it gave one; onOutcome with the portal's answer to an ASKED.
    CSummonKey(std::function<void(const std::string& token)> onPressed,
               std::function<void(Outcome)> onOutcome);
    ~CSummonKey();
    CSummonKey(const CSummonKey&) = delete;
    CSummonKey& operator=(const CSummonKey&) = delete;

    // Whether the program can hold a key on this desktop; the portal's answer is waited for
    // the first time, at most a second.
    bool CanHold();
    // Holds the chord in place of the key held before.
    Outcome Hold(const CKeyChord& chord);
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One key with its modifiers, as the desktop's key bindings name it: an X keysym (lower case
// for letters) and Ctrl, Alt, Shift, Meta (the Super key, as Qt calls it).
struct CKeyChord {
    std::uint32_t keysym = 0;
    bool bCtrl = false;
    bool bAlt = false;
    bool bShift = false;
    bool bMeta = false;
    std::string text; // in Qt's portable text, as the settings file holds it and messages show it

    // The key that Qt's portable text names ("Ctrl+Alt+K"), or nothing and why not, in
    // Japanese: a text of no key or of several, a key the desktop has no name for, or a key
    // that types a character with no modifier but Shift, which would stop it being typed in
    // every other program.
    static std::optional<CKeyChord> FromText(std::string_view text, std::string& problem);

    // As the portals' global shortcuts take it: "CTRL+ALT+k".
    std::string PortalTrigger() const;
    // As GNOME's key bindings take it: "<Control><Alt>k".
    std::string GnomeAccelerator() const;
};

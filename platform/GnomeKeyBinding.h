#pragma once

#include <string>

// GNOME's own key bindings, the custom ones that run a command (its media keys' settings,
// written with gsettings). The program keeps one, under a path of its own, and changes that
// one in place.

// GNOME is the desktop, and its key bindings' settings are there to be written.
bool CanBindInGnome();

// The binding that runs command (as a shell would split it) on the key accelerator
// ("<Control><Alt>k"), shown as name in GNOME's settings. False when gsettings failed.
bool BindInGnome(const std::string& name, const std::string& command,
                 const std::string& accelerator);

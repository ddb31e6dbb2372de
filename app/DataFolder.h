#pragma once

#include <string>

// The user's data folder for the program: $XDG_DATA_HOME/quivermark, or
// ~/.local/share/quivermark when that is unset or not absolute.
std::string UserDataFolder();

// Makes the folder the current one, creating it and any missing parent with mode 0700 first,
// unless another user could replace what it holds (CFolderWalk). Returns an empty string, or
// the message saying why the folder cannot be used.
std::string EnterFolder(const std::string& strFolder);

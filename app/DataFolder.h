#pragma once

#include <string>

// The user's data folder for the program: $XDG_DATA_HOME/quivermark, or
// ~/.local/share/quivermark when that is unset or not absolute.
std::string UserDataFolder();

// The folder whose files a start uses when no option names one: the current folder when it
// holds the list or the settings file (a list kept beside other files, as a shared folder
// is), else the user's data folder; empty for the current folder.
std::string StartFolder();

// Makes the folder the current one, creating it and any missing parent with mode 0700 first,
// unless another user could replace what it holds (CFolderWalk). Returns an empty string, or
// the message saying why the folder cannot be used.
std::string EnterFolder(const std::string& strFolder);

#pragma once

#include <string>

// The folder where the program keeps what it learns for the user, beside no list:
// $XDG_STATE_HOME/quivermark (~/.local/state/quivermark).
std::string StateFolder();

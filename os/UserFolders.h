#pragma once

#include <string>

// The user's home, and the base folders under it that the freedesktop rules name.
std::string HomeFolder();
// The folder that variable (XDG_DATA_HOME, XDG_CONFIG_HOME) names, or homeDefault under the
// home folder; the rules ignore a relative value.
std::string BaseFolder(const char* variable, const char* homeDefault);

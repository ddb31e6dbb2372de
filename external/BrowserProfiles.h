#pragma once

#include "external/Bookmark.h"
#include "threads/Progress.h"

#include <string>
#include <vector>

// A browser profile on this machine whose bookmarks can be read.
struct CBrowserProfile {
    enum Kind { FIREFOX, CHROMIUM };
    Kind m_kind;
    std::string m_strName;   // the browser and the profile, as the user knows them (UTF-8)
    std::string m_strFolder; // the profile's folder
};

// The Firefox profiles that profiles.ini lists, wherever Firefox and its relatives keep it,
// then the profiles of the Chromium family under the configuration folder; from HOME and
// XDG_CONFIG_HOME. A profile found in two places is listed once. A file of the search that
// cannot be read (a pipe, another user's link, ...) is left out, with a Japanese message in
// problems.
std::vector<CBrowserProfile> FindBrowserProfiles(std::vector<std::string>& problems);

// Raises CExternalError, and CProgress::CCancelled.
CBookmarks ReadBrowserProfile(const CBrowserProfile& profile, CProgress* pProgress = nullptr);

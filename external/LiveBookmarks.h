#pragma once

#include "external/Bookmark.h"
#include "external/BrowserProfiles.h"
#include "threads/Progress.h"

#include <string>
#include <vector>

// A browser profile's bookmarks as the search list finds them beside the list's own: those an
// import would take, each URL without the blanks at its ends. Read as an import reads them,
// from a copy or by one read of the file, never held open. Raises CExternalError, and
// CProgress::CCancelled.
CBookmarks ReadLiveBookmarks(const CBrowserProfile& profile, CProgress* pProgress = nullptr);

// The files the profile's bookmarks are read from, which change with them.
std::vector<std::string> BookmarkFiles(const CBrowserProfile& profile);
// Which version of those files stands now, looked at by name without opening them: while it
// stays the same, so do the bookmarks.
std::string BookmarkFilesStamp(const CBrowserProfile& profile);

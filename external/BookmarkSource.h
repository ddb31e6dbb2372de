#pragma once

#include "external/Bookmark.h"
#include "threads/Progress.h"

#include <string>

// The bookmarks of whatever path names: a Firefox profile folder or its places.sqlite, a
// Chromium profile folder or its Bookmarks file, or else a Netscape bookmark file.
// Raises CExternalError, and CProgress::CCancelled.
CBookmarks ReadBookmarkSource(const std::string& path, CProgress* pProgress = nullptr);

#pragma once

#include "external/Bookmark.h"
#include "threads/Progress.h"

#include <string>

// The bookmarks of a Chromium-family "Bookmarks" file in the browser's own export order: the
// bookmarks bar, other bookmarks, then synced ones, each folder depth first by position.
// Read as a stream, so that memory grows with the bookmarks taken, not with the file.
// Raises CExternalError, and CProgress::CCancelled.
CBookmarks ReadChromiumBookmarks(const std::string& path, CProgress* pProgress = nullptr);

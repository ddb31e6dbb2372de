#pragma once

#include "external/Bookmark.h"
#include "threads/Progress.h"

#include <string>

// The bookmarks of a Firefox profile folder in Firefox's own export order: the menu, the
// toolbar, other bookmarks, then mobile, each folder depth first by position; tag folders
// are not walked. A running Firefox holds places.sqlite locked with its newest changes in
// places.sqlite-wal: both are copied and the copy is read, and the profile is never written.
// Raises CExternalError, and CProgress::CCancelled.
CBookmarks ReadFirefoxPlaces(const std::string& profileFolder, CProgress* pProgress = nullptr);

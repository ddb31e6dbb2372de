#pragma once

#include "external/Bookmark.h"
#include "threads/Progress.h"

#include <string>

// The bookmarks of a file in the Netscape bookmark format, which every browser exports, in
// the file's order: each link with its address and its text. The file is loose HTML, often
// broken, read as a stream by libxml2's HTML parser, in the charset it declares; without one,
// in UTF-8 when it is UTF-8, else in CP932 when it is that, and not at all when it is neither.
// A file with neither links nor the format's lists is no bookmark file. Raises
// CExternalError, and CProgress::CCancelled.
CBookmarks ReadBookmarkHtml(const std::string& path, CProgress* pProgress = nullptr);

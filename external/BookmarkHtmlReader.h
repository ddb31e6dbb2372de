#pragma once

#include "external/Bookmark.h"

#include <string>

// The bookmarks of a file in the Netscape bookmark format, which every browser exports, in
// the file's order: each link with its address and its text. The file is loose HTML, often
// broken, in the character set it declares; it is read as a stream by libxml2's HTML parser.
// Raises CExternalError.
CBookmarks ReadBookmarkHtml(const std::string& path);

#pragma once

#include "external/Bookmark.h"

#include <functional>

namespace fuzz {

// Reads bookmarks from any bytes: read may refuse them with its message (CExternalError); what
// it gives is UTF-8, and taken into an empty list as an import takes it, every bookmark is
// added or skipped once, no two entries have the same title or URL, and the list saved and
// loaded again holds the entries added. Anything else read raises ends the process, which
// libFuzzer reports with the input.
void CheckImported(const std::function<CBookmarks()>& read);

} // namespace fuzz

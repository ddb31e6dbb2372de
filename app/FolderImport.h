#pragma once

#include "external/BookmarkImport.h"

// Adds the bookmarks to the current folder's list, as a command-line job: through the window
// that runs on that list, or, when none does, holding the folder while the job loads,
// appends and saves, so that other jobs and a window started meanwhile wait for it. The
// counts of what was added; raises CExternalError or CFileException.
CImportCounts ImportIntoFolder(CBookmarks bookmarks);

#pragma once

#include "store/UrlStore.h"

// Writes the store's list, in its order, as a bookmark file in the Netscape format that the
// browsers import: UTF-8, every text escaped, replacing the file only once it is whole.
// Raises CFileException.
void WriteBookmarkHtml(const CUrlStore& store, const CString& path);

// Tells the user how many bookmarks were written, in Japanese.
CString ExportReport(int nWritten);

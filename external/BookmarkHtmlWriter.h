#pragma once

#include "store/UrlStore.h"

// Writes the store's list, in its order, as a bookmark file in the Netscape format that the
// browsers import: UTF-8, every text escaped, replacing the file only once it is whole,
// never one of the program's own. Raises CFileException.
void WriteBookmarkHtml(const CUrlStore& store, const CString& path);

// Raises CStoreRefusal (ownFile) when path names one of the program's own files now (CUrlStore::
// IsOwnFile): HTML there would take the place of the list or the settings. The writer
// refuses them too, as the file it replaces.
void RefuseOwnFile(const CUrlStore& store, const CString& path);

// Tells the user how many bookmarks were written, in Japanese.
CString ExportReport(int nWritten);

#pragma once

#include "external/Bookmark.h"
#include "store/UrlStore.h"

// How many bookmarks an import added, and how many it skipped for each cause.
struct CImportCounts {
    int m_nAdded = 0;
    int m_nDuplicate = 0; // its title or URL stands in the list or earlier in the import
    int m_nScheme = 0;    // not http, https, ftp, file or mailto
    int m_nEmptyUrl = 0;
    int m_nCodePage = 0; // a text the code page cannot hold
};

// Appends the bookmarks that are taken to the end of the store's list, in their order, each
// as the entry dialog would take it: not when its title or URL is already there. An empty
// title becomes the URL.
CImportCounts AppendBookmarks(CBookmarks bookmarks, CUrlStore& store);

// Tells the user the counts, in Japanese.
CString ImportReport(const CImportCounts& counts);

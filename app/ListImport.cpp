#include "app/ListImport.h"

// Each try appends a copy: the bookmarks are appended anew to every version of the list read.
CImportCounts ImportIntoList(const CBookmarks& bookmarks, CUrlStore& store) {
    CImportCounts counts = AppendBookmarks(bookmarks, store);
    if (counts.m_nAdded == 0)
        return counts;
    store.SaveMerged(CUrlStore::FILE_LIST, [&] {
        counts = AppendBookmarks(bookmarks, store);
        return counts.m_nAdded > 0;
    });
    return counts;
}

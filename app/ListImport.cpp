/*
 * Appends imported bookmarks to the list in memory, then has the store save them merged with what
 * the file holds.
 */
#include "app/ListImport.h"

CImportCounts ImportIntoList(const CBookmarks& bookmarks, CUrlStore& store) {
    return ImportChosen(
        ChooseBookmarks(bookmarks, store), [&] { return bookmarks; }, store);
}

// The bookmarks are appended anew to every version of the list read.
CImportCounts ImportChosen(CImportChoice choice, const std::function<CBookmarks()>& bookmarks,
                           CUrlStore& store) {
    CImportCounts counts = AppendChosen(std::move(choice), store);
    if (counts.m_nAdded == 0)
        return counts;
    store.SaveMerged(CUrlStore::FILE_LIST, [&] {
        // The counts now describe this version of the list, replacing those of the first append.
        counts = AppendBookmarks(bookmarks(), store);
        return counts.m_nAdded > 0;
    });
    return counts;
}

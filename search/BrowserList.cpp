/*
 * Owns the bookmarks before folding them by index, so entry k across the parts is bookmark k in
 * m_bookmarks.
 */
#include "search/BrowserList.h"

#include <utility>

CBrowserList::CBrowserList(std::vector<CBrowserBookmark> bookmarks)
    : m_bookmarks(std::move(bookmarks)) {
    m_parts = FoldInParts(m_bookmarks.size(), [this](CPartWriter& writer, std::size_t i) {
        const CBrowserBookmark& bookmark = m_bookmarks[i];
        writer.Fold(bookmark.m_strTitle, bookmark.m_strUrl, *bookmark.m_pPlace);
    });
}

#pragma once

#include "platform/SearchList.h"
#include "search/BookmarkSearch.h"

#include <optional>
#include <vector>

class CUrlStore;

// The bookmarks a search finds for one typed text, best first, as rows of a search list: the
// list's own, a title over its URL, and the browsers', a title over their place and URL. They
// are fetched from the search as their rows come into view: a list shows only a few at once.
// One bookmark may be left out, for a list that shows it on a row of its own, and those at the
// positions first come before the others, in that order, where the search finds them.
class CFoundBookmarks {
public:
    CFoundBookmarks(const CUrlStore& store, const CBookmarkSearch& search, const CString& typed,
                    int nLeftOut = 0, std::vector<int> first = {});

    CString CountText() const; // the matches, "1,234件", and what of the text was not searched
    int GetCount() const;      // rows, without the one left out
    CSearchRow RowAt(int i);
    int EntryAt(int i);                       // 0 past the last row, and for a browser's bookmark
    const CBrowserBookmark* BrowserAt(int i); // the browser's bookmark of row i, if it is one
    // The one left out, with its marks where the search found it.
    CSearchRow LeftOutRow() const;

private:
    const CSearchHit* HitAt(int i);
    void Fetch(std::size_t nHits);

    const CUrlStore& m_store;
    const CBookmarkSearch& m_search;
    CString m_strTyped;
    int m_nLeftOut;
    std::vector<int> m_first;
    std::size_t m_nMatches = 0;
    CSearchQuery::LeftOut m_leftOut = CSearchQuery::LeftOut::Nothing;
    std::size_t m_nFetched = 0;     // hits asked of the search
    std::vector<CSearchHit> m_hits; // without the one left out
    std::optional<CSearchHit> m_leftOutHit;
};

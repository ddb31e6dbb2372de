#pragma once

#include "app/SearchKeyword.h"
#include "dialogs/FoundBookmarks.h"

#include <vector>

// The search list's rows under the title box for one typed text: first what Enter opens
// (type-ahead's answer, or the search a keyword asks for), then that search if it is not
// first, then every other bookmark the search finds: those at the positions first before the
// others, in that order, then the best first.
class CFoundRows {
public:
    // nAnswer: the bookmark that Enter opens, 0 for none.
    CFoundRows(const CUrlStore& store, const CBookmarkSearch& search, const CString& typed,
               int nAnswer, std::vector<int> first = {});

    int GetCount() const { return FirstRows() + m_found.GetCount(); }
    CString CountText() const { return m_found.CountText(); }
    bool HasAnswer() const { return m_nAnswer != 0 || m_keyword.IsSearch(); }
    // The row the list comes with highlighted, which Enter opens while the title box keeps
    // the typed text: the first. None (-1) for a typed address without an answer, which Enter
    // opens as typed.
    int FirstHighlight() const;
    CSearchRow RowAt(int i);
    int EntryAt(int i); // the bookmark of row i; 0 for the keyword's search, a browser's
    const CBrowserBookmark* BrowserAt(int i); // the browser's bookmark of row i, if it is one
    CString TextAt(int i);                    // what row i puts into the title box
    const CSearchKeyword& Keyword() const { return m_keyword; }

private:
    int FirstRows() const { return (m_nAnswer != 0 ? 1 : 0) + (m_keyword.IsSearch() ? 1 : 0); }

    const CUrlStore& m_store;
    CString m_strTyped;
    int m_nAnswer;
    CSearchKeyword m_keyword;
    CFoundBookmarks m_found;
};

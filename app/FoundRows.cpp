/*
 * Lays the search list's rows end to end: the answer if there is one, the keyword's search if
 * there is one, then the rows of m_found. RowAt, EntryAt and BrowserAt settle the first rows
 * themselves and pass the rest on with FirstRows() taken off, so with both present row 2 is row 0
 * of m_found.
 */
#include "app/FoundRows.h"
#include "os/Translate.h"

#include "address/AddressRules.h"
#include "store/UrlStore.h"

#include <utility>

CFoundRows::CFoundRows(const CUrlStore& store, const CBookmarkSearch& search, const CString& typed,
                       int nAnswer, std::vector<int> first)
    : m_store(store), m_strTyped(typed), m_nAnswer(nAnswer), m_keyword(store, typed),
      m_found(store, search, typed, nAnswer, std::move(first)) {}

int CFoundRows::FirstHighlight() const {
    return HasAnswer() || !CAddressRules().IsAddress(m_strTyped) ? 0 : -1;
}

CSearchRow CFoundRows::RowAt(int i) {
    if (i == 0 && m_nAnswer != 0)
        return m_found.LeftOutRow();
    if (i < FirstRows())
        // TRANSLATORS: a search bookmark's title, then the words it is to search for.
        return {CString(Format(Tr("%1$sで「%2$s」を検索"),
                               CString(m_store.TitleAt(m_keyword.GetEntry())).GetString(),
                               m_keyword.GetWords().GetString())),
                m_keyword.GetUrl(),
                {},
                {},
                {}};
    return m_found.RowAt(i - FirstRows());
}

int CFoundRows::EntryAt(int i) {
    if (i == 0 && m_nAnswer != 0)
        return m_nAnswer;
    return i < FirstRows() ? 0 : m_found.EntryAt(i - FirstRows());
}

const CBrowserBookmark* CFoundRows::BrowserAt(int i) {
    return i < FirstRows() ? nullptr : m_found.BrowserAt(i - FirstRows());
}

CString CFoundRows::TextAt(int i) {
    // Asked first because EntryAt gives 0 for a browser's bookmark too, which would return the
    // typed text instead of its title.
    if (const CBrowserBookmark* bookmark = BrowserAt(i))
        return CString(bookmark->m_strTitle);
    const int nEntry = EntryAt(i);
    return nEntry != 0 ? CString(m_store.TitleAt(nEntry)) : m_strTyped;
}

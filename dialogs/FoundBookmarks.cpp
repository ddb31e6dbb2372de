#include "dialogs/FoundBookmarks.h"
#include "os/Translate.h"

#include "os/CodePage.h"
#include "store/UrlStore.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

// As many as a list shows at once, and one left out.
constexpr std::size_t kFirstHits = 10;

// Between a browser's bookmark's place and its URL on the row's second line.
constexpr std::string_view kPlaceEnd = "　";

void AddMarks(const std::vector<CSearchMark>& marks, std::size_t nAt,
              std::vector<CTextMark>& lineMarks) {
    for (const CSearchMark& mark : marks)
        lineMarks.push_back({nAt + mark.m_nBegin, nAt + mark.m_nEnd});
}

// A bookmark as a row: its title over its URL, what the search found in each in bold; a
// browser's bookmark has its place before its URL.
CSearchRow Row(const CUrlStore& store, int nEntry, const CSearchHit* hit) {
    CSearchRow row{CString(store.TitleAt(nEntry)), CString(store.UrlAt(nEntry)), {}, {}, {}};
    if (hit) {
        AddMarks(hit->m_titleMarks, 0, row.m_firstLineMarks);
        AddMarks(hit->m_urlMarks, 0, row.m_secondLineMarks);
    }
    return row;
}

CSearchRow BrowserRow(const CSearchHit& hit) {
    const CBrowserBookmark& bookmark = *hit.m_pBrowser;
    const std::string before = *bookmark.m_pPlace + std::string(kPlaceEnd);
    CSearchRow row{CString(bookmark.m_strTitle), CString(before + bookmark.m_strUrl), {}, {}, {}};
    AddMarks(hit.m_titleMarks, 0, row.m_firstLineMarks);
    AddMarks(hit.m_placeMarks, 0, row.m_secondLineMarks);
    AddMarks(hit.m_urlMarks, before.size(), row.m_secondLineMarks);
    return row;
}

// "1,234"
std::string WithThousands(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

} // namespace

CFoundBookmarks::CFoundBookmarks(const CUrlStore& store, const CBookmarkSearch& search,
                                 const CString& typed, int nLeftOut, std::vector<int> first)
    : m_store(store), m_search(search), m_strTyped(typed), m_nLeftOut(nLeftOut),
      m_first(std::move(first)) {
    Fetch(kFirstHits);
}

void CFoundBookmarks::Fetch(std::size_t nHits) {
    CSearchResult result = m_search.Find(m_strTyped, nHits, m_first);
    m_nFetched = nHits;
    m_nMatches = result.m_nMatches;
    m_leftOut = result.m_leftOut;
    m_hits.clear();
    for (CSearchHit& hit : result.m_hits) {
        if (m_nLeftOut != 0 && hit.m_nEntry == m_nLeftOut)
            m_leftOutHit = std::move(hit);
        else
            m_hits.push_back(std::move(hit));
    }
}

// The one left out counts among the matches once the search gave it, and until the search has
// given every hit: it is type-ahead's answer, which the search finds too.
CString CFoundBookmarks::CountText() const {
    std::string text = Format(TrN("%s件", "%s件", m_nMatches), WithThousands(m_nMatches).c_str());
    if (m_leftOut == CSearchQuery::LeftOut::Characters)
        text += Format(Tr("（最初の%s文字で検索）"),
                       WithThousands(CSearchQuery::kMostCharacters).c_str());
    else if (m_leftOut == CSearchQuery::LeftOut::Words)
        text += Format(Tr("（最初の%s語で検索）"), WithThousands(CSearchQuery::kMostWords).c_str());
    CString count;
    FromUtf8(text, count);
    return count;
}

int CFoundBookmarks::GetCount() const {
    // With 50 matches and 10 hits held, the left-out entry is taken to be among the matches: 49
    // rows.
    const bool bLeftOutFound = m_nLeftOut != 0 && (m_leftOutHit || m_hits.size() < m_nMatches);
    return static_cast<int>(m_nMatches) - (bLeftOutFound ? 1 : 0);
}

// The pointer is good until the next fetch, which clears m_hits.
const CSearchHit* CFoundBookmarks::HitAt(int i) {
    if (i < 0)
        return nullptr;
    const auto j = static_cast<std::size_t>(i);
    // Doubling keeps the searches few, and j + 2 reaches row j even when one hit is the left-out
    // entry: after 10 hits, j = 30 asks for 32, of which at least 31 are rows if that many match.
    if (j >= m_hits.size() && m_nFetched < m_nMatches)
        Fetch(std::max(2 * m_nFetched, j + 2));
    return j < m_hits.size() ? &m_hits[j] : nullptr;
}

CSearchRow CFoundBookmarks::RowAt(int i) {
    const CSearchHit* hit = HitAt(i);
    if (!hit)
        return {};
    return hit->m_pBrowser ? BrowserRow(*hit) : Row(m_store, hit->m_nEntry, hit);
}

int CFoundBookmarks::EntryAt(int i) {
    const CSearchHit* hit = HitAt(i);
    return hit ? hit->m_nEntry : 0;
}

const CBrowserBookmark* CFoundBookmarks::BrowserAt(int i) {
    const CSearchHit* hit = HitAt(i);
    return hit ? hit->m_pBrowser.get() : nullptr;
}

CSearchRow CFoundBookmarks::LeftOutRow() const {
    return Row(m_store, m_nLeftOut, m_leftOutHit ? &*m_leftOutHit : nullptr);
}

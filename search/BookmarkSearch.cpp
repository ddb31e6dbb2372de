#include "search/BookmarkSearch.h"

#include "search/Finder.h"
#include "search/FoldedList.h"
#include "search/Marks.h"
#include "search/NarrowingCache.h"
#include "search/Readings.h"
#include "search/SearchQuery.h"
#include "store/UrlStore.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Part = CFoldedList::Part;

// Fewer entries than this a thread searches sooner than another is started.
constexpr std::size_t kSearchedInParts = 20'000;

// A folded list's parts in list order, and the position of each one's first entry, from 1.
struct CPlacedParts {
    void Add(const std::vector<Part>& list) {
        for (const Part& part : list) {
            parts.push_back(&part);
            firsts.push_back(static_cast<int>(nEntries) + 1);
            nEntries += part.size();
        }
    }

    std::vector<const Part*> parts;
    std::vector<int> firsts;
    std::size_t nEntries = 0;
};

// Items [begin, end) of nItems, share k's of nShares.
struct CSlice {
    std::size_t begin;
    std::size_t end;
};
CSlice SliceOf(std::size_t nItems, std::size_t k, std::size_t nShares) {
    return {nItems * k / nShares, nItems * (k + 1) / nShares};
}

// search(share, k, nShares) for each share, side by side: as many shares as nItems to look at
// are worth, and no more than the list has parts.
template <class Search>
std::vector<CShare> SearchInShares(std::size_t nItems, const CPlacedParts& list,
                                   std::size_t nMaxHits, const Search& search) {
    const std::size_t nShares = std::min(PartsFor(nItems, kSearchedInParts), list.parts.size());
    std::vector<CShare> shares(nShares, CShare{CBestHits(nMaxHits), {}});
    RunInParts(nShares, [&](std::size_t k) { search(shares[k], k, nShares); });
    return shares;
}

// Every entry of the list, each share a run of whole parts.
std::vector<CShare> SearchWholeList(const CFinder& finder, const CPlacedParts& list,
                                    std::size_t nMaxHits) {
    return SearchInShares(list.nEntries, list, nMaxHits,
                          [&](CShare& share, std::size_t k, std::size_t nShares) {
                              const auto [begin, end] = SliceOf(list.parts.size(), k, nShares);
                              for (std::size_t p = begin; p < end; ++p)
                                  finder.SearchPart(*list.parts[p], list.firsts[p], share);
                          });
}

// The entries at candidates, which are in list order, each share a run of them.
std::vector<CShare> SearchAmong(const CFinder& finder, const CPlacedParts& list,
                                const std::vector<int>& candidates, std::size_t nMaxHits) {
    return SearchInShares(
        candidates.size(), list, nMaxHits, [&](CShare& share, std::size_t k, std::size_t nShares) {
            const auto [begin, end] = SliceOf(candidates.size(), k, nShares);
            std::size_t p = 0;
            for (std::size_t i = begin; i < end; ++i) {
                const int pos = candidates[i];
                while (p + 1 < list.parts.size() && list.firsts[p + 1] <= pos)
                    ++p;
                finder.SearchEntry(*list.parts[p], static_cast<std::size_t>(pos - list.firsts[p]),
                                   pos, share);
            }
        });
}

// The entries at first that match, in that order.
std::vector<int> FirstMatches(const CFinder& finder, const CPlacedParts& list,
                              std::span<const int> first) {
    std::vector<int> matches;
    for (const int pos : first) {
        if (pos < 1 || static_cast<std::size_t>(pos) > list.nEntries)
            continue;
        const auto p =
            static_cast<std::size_t>(std::upper_bound(list.firsts.begin(), list.firsts.end(), pos) -
                                     list.firsts.begin() - 1);
        CShare share{CBestHits(0), {}};
        finder.SearchEntry(*list.parts[p], static_cast<std::size_t>(pos - list.firsts[p]), pos,
                           share);
        if (share.best.Found() != 0)
            matches.push_back(pos);
    }
    return matches;
}

// The matches of one list: how many, those at first that match, and the best of the others,
// best first.
struct CListHits {
    std::size_t nMatches = 0;
    std::vector<int> first;
    std::vector<std::pair<int, CRank>> best;
};

CListHits Merged(const std::vector<CShare>& shares, std::vector<int> firstMatches,
                 std::size_t nMaxHits) {
    CListHits hits;
    hits.first = std::move(firstMatches);
    std::vector<const CBestHits*> best;
    for (const CShare& share : shares) {
        hits.nMatches += share.best.Found();
        best.push_back(&share.best);
    }
    for (const auto& [pos, rank] : CBestHits::Best(best, nMaxHits + hits.first.size())) {
        if (hits.best.size() == nMaxHits)
            break;
        if (std::find(hits.first.begin(), hits.first.end(), pos) == hits.first.end())
            hits.best.emplace_back(pos, rank);
    }
    return hits;
}

// Every match of the shares, in list order, when there are at most nMost; none else.
std::optional<std::vector<int>> FewMatches(const std::vector<CShare>& shares, std::size_t nMost) {
    std::size_t nMatches = 0;
    for (const CShare& share : shares)
        nMatches += share.matches.size();
    if (nMatches > nMost)
        return std::nullopt;
    std::vector<int> matches;
    matches.reserve(nMatches);
    for (const CShare& share : shares)
        matches.insert(matches.end(), share.matches.begin(), share.matches.end());
    return matches;
}

// A query that narrows the last one looks only at the entries that one matched, while the
// list is as it was; then the matches found, when few, are kept for the next. The texts the
// parts do not keep are the store's.
CListHits SearchList(const CSearchQuery& query, const CUrlStore& store, const CPlacedParts& list,
                     std::uint64_t nVersion, CNarrowingCache& narrowing, std::size_t nMaxHits,
                     std::span<const int> first = {}) {
    const std::optional<std::vector<int>> candidates = narrowing.Take(query, nVersion);
    if (query.IsEmpty() || list.nEntries == 0)
        return {};
    const std::size_t nMostKept = CNarrowingCache::MostKept(list.nEntries);
    const CFinder finder(query, store, *list.parts.front(), nMostKept);
    const std::vector<CShare> shares = candidates ? SearchAmong(finder, list, *candidates, nMaxHits)
                                                  : SearchWholeList(finder, list, nMaxHits);
    if (std::optional<std::vector<int>> matches = FewMatches(shares, nMostKept))
        narrowing.Keep(query, std::move(*matches), nVersion);
    return Merged(shares, FirstMatches(finder, list, first), nMaxHits);
}

} // namespace

struct CBookmarkSearch::Impl {
    Impl(const CUrlStore& store, const CReadings& readings)
        : store(store), readings(readings), folded(store) {}

    // The browsers' bookmark at pos among all of them, from 1.
    std::shared_ptr<const CBrowserBookmark> BrowserBookmark(int pos) const {
        std::size_t i = static_cast<std::size_t>(pos) - 1;
        for (const std::shared_ptr<const CBrowserList>& list : browserLists) {
            if (i < list->GetCount())
                return std::shared_ptr<const CBrowserBookmark>(list, &list->At(i));
            i -= list->GetCount();
        }
        return nullptr;
    }

    const CUrlStore& store;
    const CReadings& readings;
    CFoldedList folded;
    CNarrowingCache narrowing;
    std::vector<std::shared_ptr<const CBrowserList>> browserLists;
    std::uint64_t nBrowsersVersion = 0;
    CNarrowingCache browsersNarrowing;
};

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store)
    : CBookmarkSearch(store, CReadings::System()) {}

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store, const CReadings& readings)
    : m_pImpl(std::make_unique<Impl>(store, readings)) {}

CBookmarkSearch::~CBookmarkSearch() = default;

void CBookmarkSearch::WaitUntilReady() const {
    m_pImpl->folded.Parts();
}

void CBookmarkSearch::SetBrowserLists(std::vector<std::shared_ptr<const CBrowserList>> lists) {
    m_pImpl->browserLists = std::move(lists);
    ++m_pImpl->nBrowsersVersion;
}

// Those of the store at first that match, then the store's hits and the browsers' of each
// rank, the store's first.
CSearchResult CBookmarkSearch::Find(const CString& typed, std::size_t nMaxHits,
                                    std::span<const int> first) const {
    Impl& impl = *m_pImpl;
    const CSearchQuery query(typed, impl.readings);
    CPlacedParts own;
    own.Add(impl.folded.Parts());
    const CListHits ownHits =
        SearchList(query, impl.store, own, impl.folded.Version(), impl.narrowing, nMaxHits, first);
    CPlacedParts browsers;
    for (const std::shared_ptr<const CBrowserList>& list : impl.browserLists)
        browsers.Add(list->Parts());
    const CListHits browserHits = SearchList(query, impl.store, browsers, impl.nBrowsersVersion,
                                             impl.browsersNarrowing, nMaxHits);

    CSearchResult result;
    if (query.IsEmpty())
        return result;
    result.m_leftOut = query.GetLeftOut();
    result.m_nMatches = ownHits.nMatches + browserHits.nMatches;
    const auto ownHit = [&](int pos) {
        CSearchHit& hit = result.m_hits.emplace_back();
        hit.m_nEntry = pos;
        MarkWords(query, {impl.store.TitleAt(pos), impl.store.UrlAt(pos)},
                  {&hit.m_titleMarks, &hit.m_urlMarks});
    };
    for (auto firstAt = ownHits.first.begin();
         firstAt != ownHits.first.end() && result.m_hits.size() < nMaxHits; ++firstAt)
        ownHit(*firstAt);
    auto ownAt = ownHits.best.begin();
    auto browserAt = browserHits.best.begin();
    while (result.m_hits.size() < nMaxHits &&
           (ownAt != ownHits.best.end() || browserAt != browserHits.best.end())) {
        if (browserAt == browserHits.best.end() ||
            (ownAt != ownHits.best.end() && ownAt->second <= browserAt->second)) {
            ownHit((ownAt++)->first);
        } else {
            CSearchHit& hit = result.m_hits.emplace_back();
            hit.m_pBrowser = impl.BrowserBookmark((browserAt++)->first);
            MarkWords(
                query,
                {hit.m_pBrowser->m_strTitle, hit.m_pBrowser->m_strUrl, *hit.m_pBrowser->m_pPlace},
                {&hit.m_titleMarks, &hit.m_urlMarks, &hit.m_placeMarks});
        }
    }
    return result;
}

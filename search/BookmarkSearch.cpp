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

// The folded list's parts in list order, and the position of each one's first entry.
struct CPlacedParts {
    explicit CPlacedParts(const std::vector<Part>& parts) : parts(parts) {
        for (const Part& part : parts) {
            firsts.push_back(static_cast<int>(nEntries) + 1);
            nEntries += part.starts.size();
        }
    }

    const std::vector<Part>& parts;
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
                                  finder.SearchPart(list.parts[p], list.firsts[p], share);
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
                const Part& part = list.parts[p];
                finder.SearchEntry(part.Entry(static_cast<std::size_t>(pos - list.firsts[p])), pos,
                                   share);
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
        finder.SearchEntry(list.parts[p].Entry(static_cast<std::size_t>(pos - list.firsts[p])), pos,
                           share);
        if (share.best.Found() != 0)
            matches.push_back(pos);
    }
    return matches;
}

// The shares' counts, then the matches at first and the shares' best hits, best first, each
// with where the words were found in the title and URL as shown.
CSearchResult Merged(const std::vector<CShare>& shares, const std::vector<int>& firstMatches,
                     const CSearchQuery& query, const CUrlStore& store, std::size_t nMaxHits) {
    CSearchResult result;
    result.m_leftOut = query.GetLeftOut();
    std::vector<const CBestHits*> best;
    for (const CShare& share : shares) {
        result.m_nMatches += share.best.Found();
        best.push_back(&share.best);
    }
    std::vector<int> hits(firstMatches.begin(),
                          firstMatches.begin() +
                              static_cast<std::ptrdiff_t>(std::min(nMaxHits, firstMatches.size())));
    for (const int pos : CBestHits::Best(best, nMaxHits + firstMatches.size())) {
        if (hits.size() == nMaxHits)
            break;
        if (std::find(firstMatches.begin(), firstMatches.end(), pos) == firstMatches.end())
            hits.push_back(pos);
    }
    for (const int pos : hits) {
        CSearchHit& hit = result.m_hits.emplace_back(CSearchHit{pos, {}, {}});
        MarkWords(query, store.TitleAt(pos), store.UrlAt(pos), hit);
    }
    return result;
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

} // namespace

struct CBookmarkSearch::Impl {
    Impl(const CUrlStore& store, const CReadings& readings)
        : store(store), readings(readings), folded(store) {}

    const CUrlStore& store;
    const CReadings& readings;
    CFoldedList folded;
    CNarrowingCache narrowing;
};

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store)
    : CBookmarkSearch(store, CReadings::System()) {}

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store, const CReadings& readings)
    : m_pImpl(std::make_unique<Impl>(store, readings)) {}

CBookmarkSearch::~CBookmarkSearch() = default;

void CBookmarkSearch::WaitUntilReady() const {
    m_pImpl->folded.Parts();
}

// A query that narrows the last one looks only at the entries that one matched, while the
// list is as it was; then the matches found, when few, are kept for the next.
CSearchResult CBookmarkSearch::Find(const CString& typed, std::size_t nMaxHits,
                                    std::span<const int> first) const {
    Impl& impl = *m_pImpl;
    CSearchQuery query(typed, impl.readings);
    const CPlacedParts list(impl.folded.Parts());
    const std::uint64_t nVersion = impl.folded.Version();
    const std::optional<std::vector<int>> candidates = impl.narrowing.Take(query, nVersion);
    if (query.IsEmpty() || list.nEntries == 0)
        return {};

    const std::size_t nMostKept = CNarrowingCache::MostKept(list.nEntries);
    const CFinder finder(query, list.parts.front(), nMostKept);
    const std::vector<CShare> shares = candidates ? SearchAmong(finder, list, *candidates, nMaxHits)
                                                  : SearchWholeList(finder, list, nMaxHits);
    CSearchResult result =
        Merged(shares, FirstMatches(finder, list, first), query, impl.store, nMaxHits);
    if (std::optional<std::vector<int>> matches = FewMatches(shares, nMostKept))
        impl.narrowing.Keep(std::move(query), std::move(*matches), nVersion);
    return result;
}

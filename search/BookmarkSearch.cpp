#include "search/BookmarkSearch.h"

#include "platform/Parallel.h"
#include "search/FoldedList.h"
#include "search/Marks.h"
#include "search/Ranking.h"
#include "search/Readings.h"
#include "search/SearchQuery.h"
#include "store/UrlStore.h"

#include <array>
#include <string_view>

namespace {

// Fewer entries than this a thread searches sooner than another is started.
constexpr std::size_t kSearchedInParts = 20'000;

// One thread's share of the list: how many of its bookmarks match, and the first of each rank.
struct CShare {
    std::size_t nMatches = 0;
    std::array<std::vector<int>, kRanks> best;
};

void SearchPart(const CSearchQuery& query, const CFoldedList::Part& part, int first,
                std::size_t nMaxHits, CShare& share) {
    const std::string_view bytes(part.bytes);
    for (std::size_t k = 0; k < part.starts.size(); ++k) {
        const std::size_t end = k + 1 < part.starts.size() ? part.starts[k + 1] : bytes.size();
        const std::string_view entry = bytes.substr(part.starts[k], end - part.starts[k]);
        const std::size_t urlAt = entry.find('\n');
        const CRank rank = RankOf(query, entry.substr(0, urlAt), entry.substr(urlAt + 1));
        if (rank == CRank::NoMatch)
            continue;
        ++share.nMatches;
        std::vector<int>& best = share.best[static_cast<int>(rank)];
        if (best.size() < nMaxHits)
            best.push_back(first + static_cast<int>(k));
    }
}

} // namespace

struct CBookmarkSearch::Impl {
    Impl(const CUrlStore& store, const CReadings& readings)
        : store(store), readings(readings), folded(store) {}

    const CUrlStore& store;
    const CReadings& readings;
    CFoldedList folded;
};

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store)
    : CBookmarkSearch(store, CReadings::System()) {}

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store, const CReadings& readings)
    : m_pImpl(std::make_unique<Impl>(store, readings)) {}

CBookmarkSearch::~CBookmarkSearch() = default;

CSearchResult CBookmarkSearch::Find(const CString& typed, std::size_t nMaxHits) const {
    const CSearchQuery query(typed, m_pImpl->readings);
    const std::vector<CFoldedList::Part>& parts = m_pImpl->folded.Parts();
    if (query.IsEmpty() || parts.empty())
        return {};
    std::vector<int> firsts; // each part's first position
    int nEntries = 0;
    for (const CFoldedList::Part& part : parts) {
        firsts.push_back(nEntries + 1);
        nEntries += static_cast<int>(part.starts.size());
    }
    const std::size_t nShares =
        std::min(PartsFor(static_cast<std::size_t>(nEntries), kSearchedInParts), parts.size());
    std::vector<CShare> shares(nShares);
    RunInParts(nShares, [&](std::size_t k) {
        for (std::size_t p = parts.size() * k / nShares; p < parts.size() * (k + 1) / nShares; ++p)
            SearchPart(query, parts[p], firsts[p], nMaxHits, shares[k]);
    });

    CSearchResult result;
    for (const CShare& share : shares)
        result.m_nMatches += share.nMatches;
    for (int rank = 0; rank < kRanks; ++rank) {
        for (const CShare& share : shares) {
            for (const int pos : share.best[rank]) {
                if (result.m_hits.size() == nMaxHits)
                    return result;
                CSearchHit& hit = result.m_hits.emplace_back(CSearchHit{pos, {}, {}});
                MarkWords(query, m_pImpl->store.TitleAt(pos), m_pImpl->store.UrlAt(pos), hit);
            }
        }
    }
    return result;
}

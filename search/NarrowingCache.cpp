/*
 * Hands kept matches out at most once: taking them empties the cache until the next Keep.
 */
#include "search/NarrowingCache.h"

#include <utility>

std::optional<std::vector<int>> CNarrowingCache::Take(const CSearchQuery& query,
                                                      std::uint64_t nVersion) {
    // Worked out before the reset below, as it reads the kept query; a missing one ends the test
    // first.
    const bool bNarrows = m_query && m_nVersion == nVersion && query.Narrows(*m_query);
    m_query.reset();
    std::vector<int> matches = std::move(m_matches);
    m_matches.clear();
    if (!bNarrows)
        return std::nullopt;
    return matches;
}

void CNarrowingCache::Keep(CSearchQuery query, std::vector<int> matches, std::uint64_t nVersion) {
    m_query = std::move(query);
    m_matches = std::move(matches);
    m_nVersion = nVersion;
}

#pragma once

#include "search/SearchQuery.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The previous keystroke's matches, while they are few, and the version of the list they were
// found in: a query that narrows that keystroke's needs to look at those entries alone, as long
// as the list has not changed since. It changes no answer, only how soon it comes.
class CNarrowingCache {
public:
    // The most matches of a list of nEntries that are kept: a larger share of the list is read
    // as fast by walking all of it again.
    static std::size_t MostKept(std::size_t nEntries) { return nEntries / kShareOfList; }

    // The positions query needs to look at, in list order, when it narrows the query kept and
    // the list is still version nVersion; none when the whole list is to be searched. Either
    // way the cache is empty afterwards.
    std::optional<std::vector<int>> Take(const CSearchQuery& query, std::uint64_t nVersion);
    // query matched the entries at matches, every one of them, in version nVersion of the list.
    void Keep(CSearchQuery query, std::vector<int> matches, std::uint64_t nVersion);

private:
    static constexpr std::size_t kShareOfList = 16;

    std::optional<CSearchQuery> m_query;
    std::vector<int> m_matches;
    std::uint64_t m_nVersion = 0;
};

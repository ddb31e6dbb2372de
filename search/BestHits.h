#pragma once

#include "search/Ranking.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// The best of the bookmarks one thread found in its share of the list, by rank and then list
// order, and how many it found in all.
class CBestHits {
public:
    explicit CBestHits(std::size_t nMost);

    // A bookmark found later in list order is kept only when it ranks better than this.
    CRank Bar() const { return m_bar; }
    void Count() { ++m_nFound; }
    void Add(int pos, CRank rank); // rank better than Bar()
    std::size_t Found() const { return m_nFound; }

    // The best nMost of the shares, which lie in list order, each with its rank.
    static std::vector<std::pair<int, CRank>> Best(const std::vector<const CBestHits*>& shares,
                                                   std::size_t nMost);

private:
    std::size_t m_nMost;
    std::size_t m_nFound = 0;
    std::array<std::vector<int>, kRanks> m_byRank;
    CRank m_bar;
};

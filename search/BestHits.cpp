/*
 * Collects one share's hits by rank and merges the shares' hits.
 */
#include "search/BestHits.h"

CBestHits::CBestHits(std::size_t nMost)
    : m_nMost(nMost), m_bar(nMost == 0 ? CRank::WholeBeginsTitle : CRank::None) {}

// The bar becomes the first rank at which the running total reaches m_nMost. With a limit of 3,
// two hits at rank 0 and one at rank 2 set it to 2; another at rank 1 lowers it to 1.
void CBestHits::Add(int pos, CRank rank) {
    m_byRank[static_cast<int>(rank)].push_back(pos);
    std::size_t nKept = 0;
    for (int r = 0; r < kRanks; ++r) {
        nKept += m_byRank[r].size();
        if (nKept >= m_nMost) {
            m_bar = static_cast<CRank>(r);
            return;
        }
    }
}

// Walking ranks first, then shares in order, yields sorted results without a sort.
std::vector<std::pair<int, CRank>> CBestHits::Best(const std::vector<const CBestHits*>& shares,
                                                   std::size_t nMost) {
    std::vector<std::pair<int, CRank>> best;
    for (int rank = 0; rank < kRanks; ++rank) {
        for (const CBestHits* share : shares) {
            for (const int pos : share->m_byRank[rank]) {
                if (best.size() == nMost)
                    return best;
                best.emplace_back(pos, static_cast<CRank>(rank));
            }
        }
    }
    return best;
}

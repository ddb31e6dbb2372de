#pragma once

#include "search/BestHits.h"
#include "search/FoldedList.h"
#include "search/Ranking.h"
#include "search/TitleWordStarts.h"
#include "search/WordNeedles.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class CSearchQuery;
class CUrlStore;

// One thread's share of a Find: the best of what it found, and, while they are few, the
// position of every match. Shares lie side by side, each written at every match by its own
// thread: each on cache lines of its own, or the threads wait on each other's writes.
struct alignas(64) CShare {
    CBestHits best;
    std::vector<int> matches;
};

// One query's search of the folded list: which entries hold every word, as typed or as read,
// and their ranks.
class CFinder {
public:
    using Part = CFoldedList::Part;
    using Texts = CFoldedTexts;

    // The list of store; sample: a part of it, where the words are counted to look for the
    // rarest first. A share keeps the positions of its matches while there are at most
    // nKeptMatches.
    CFinder(const CSearchQuery& query, const CUrlStore& store, const Part& sample,
            std::size_t nKeptMatches);

    // Every entry of part, whose first entry is at position first.
    void SearchPart(const Part& part, int first, CShare& share) const;
    // Entry k of part, at position pos.
    void SearchEntry(const Part& part, std::size_t k, int pos, CShare& share) const;

private:
    // How the entry holds every word; none when it misses one.
    std::optional<CHeld> HowHeld(const Texts& entry) const;
    // Entry k of part, at position pos, whose folded title is title.
    void Found(const Part& part, std::size_t k, int pos, std::string_view title, CHeld held,
               CShare& share) const;

    const CSearchQuery& m_query;
    const CUrlStore& m_store;
    const CTitleWordStarts m_titleWordStarts;
    std::vector<CWordNeedles> m_needles;
    std::size_t m_nKeptMatches;
};

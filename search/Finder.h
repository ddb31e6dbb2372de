#pragma once

#include "search/BestHits.h"
#include "search/FoldedList.h"
#include "search/TitleWordStarts.h"
#include "search/WordNeedles.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CSearchQuery;

// One thread's share of a Find: the best of what it found, and, while they are few, the
// position of every match.
struct CShare {
    CBestHits best;
    std::vector<int> matches;
};

// One query's search of the folded list: which entries hold every word, as typed or as read,
// and their ranks.
class CFinder {
public:
    using Part = CFoldedList::Part;

    // sample: a part of the list, where the words are counted to look for the rarest first.
    // A share keeps the positions of its matches while there are at most nKeptMatches.
    CFinder(const CSearchQuery& query, const Part& sample, std::size_t nKeptMatches);

    // Every entry of part, whose first entry is at position first.
    void SearchPart(const Part& part, int first, CShare& share) const;
    // One entry, at position pos.
    void SearchEntry(std::string_view entry, int pos, CShare& share) const;

private:
    void Found(std::string_view entry, int pos, bool bRead, CShare& share) const;

    const CSearchQuery& m_query;
    const CTitleWordStarts m_titleWordStarts;
    std::vector<CWordNeedles> m_needles;
    std::size_t m_nKeptMatches;
};

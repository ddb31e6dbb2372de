#pragma once

#include "search/FoldedList.h"
#include "search/Needle.h"
#include "search/NeedleSet.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

class CSearchQuery;
class CUrlStore;

// A typed word's texts to look for: as typed, and as read, few readings one by one, many that
// begin beyond ASCII in one pass.
struct CWordNeedles {
    using Part = CFoldedList::Part;
    // A bit for each entry of a part, entry k at bit k % 64 of word k / 64.
    using Bits = std::vector<std::uint64_t>;
    // Of the entries of a part: those that hold the word as typed, those of them that hold it
    // in the title, and those that hold it as read.
    struct Holders {
        Bits literally;
        Bits inTitle;
        Bits read;
    };

    CNeedle literal;
    std::vector<CNeedle> oneByOne;
    CNeedleSet readings;

    // Each word of query, in the order typed.
    static std::vector<CWordNeedles> Of(const CSearchQuery& query);

    bool ReadIn(std::string_view text) const {
        return (!readings.Empty() && readings.In(text)) ||
               std::any_of(oneByOne.begin(), oneByOne.end(),
                           [&](const CNeedle& needle) { return needle.In(text); });
    }
    // Of the entries in question of part, whose first entry is at position first of store:
    // those that hold the word, by a pass through all of them, its readings left unread when
    // every one in question holds it as typed.
    void MarkAll(const Part& part, const CUrlStore& store, int first, const Bits& inQuestion,
                 Holders& holders) const;
    // The same, looking at each entry in question.
    void MarkAmong(const Part& part, const CUrlStore& store, int first, const Bits& inQuestion,
                   Holders& holders) const;
};

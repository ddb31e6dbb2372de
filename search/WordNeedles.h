#pragma once

#include "search/FoldedList.h"
#include "search/Needle.h"
#include "search/NeedleSet.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CSearchQuery;

// A typed word's texts to look for: as typed, and as read, few readings one by one, many that
// begin beyond ASCII in one pass.
struct CWordNeedles {
    using Part = CFoldedList::Part;
    // A bit for each entry of a part, entry k at bit k % 64 of word k / 64.
    using Bits = std::vector<std::uint64_t>;

    CNeedle literal;
    std::vector<CNeedle> oneByOne;
    CNeedleSet readings;

    // Each word of query, in the order typed.
    static std::vector<CWordNeedles> Of(const CSearchQuery& query);

    bool ReadIn(std::string_view entry) const {
        return readings.In(entry) ||
               std::any_of(oneByOne.begin(), oneByOne.end(),
                           [&](const CNeedle& needle) { return needle.In(entry); });
    }
    void MarkReaders(const Part& part, std::uint64_t* bits) const {
        for (const CNeedle& needle : oneByOne)
            needle.MarkHolders(part, bits);
        if (!readings.Empty())
            readings.MarkHolders(part, bits);
    }
    // Of the entries in question, those that hold the word as typed, and those that hold it
    // only as read: a scan of the whole part, unless every one holds it as typed.
    void MarkAll(const Part& part, const Bits& inQuestion, Bits& literally, Bits& read) const {
        literal.MarkHolders(part, literally.data());
        bool bAllLiteral = true;
        for (std::size_t i = 0; i < inQuestion.size(); ++i)
            bAllLiteral = bAllLiteral && (inQuestion[i] & ~literally[i]) == 0;
        if (!bAllLiteral)
            MarkReaders(part, read.data());
    }
    // The same, looking at each entry in question.
    void MarkAmong(const Part& part, const Bits& inQuestion, Bits& literally, Bits& read) const {
        for (std::size_t i = 0; i < inQuestion.size(); ++i) {
            for (std::uint64_t bits = inQuestion[i]; bits != 0; bits &= bits - 1) {
                const int bit = std::countr_zero(bits);
                const std::string_view entry = part.Entry(i * 64 + static_cast<std::size_t>(bit));
                if (literal.In(entry))
                    literally[i] |= std::uint64_t{1} << bit;
                else if (ReadIn(entry))
                    read[i] |= std::uint64_t{1} << bit;
            }
        }
    }
};

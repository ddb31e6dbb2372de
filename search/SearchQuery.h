#pragma once

#include "os/String.h"
#include "search/SearchWord.h"

#include <cstddef>
#include <string>
#include <vector>

class CReadings;

// What was typed, as the search looks for it: the whole text and its words folded, the words
// split at blanks (full-width ones too), and what each word may be read as (Readings.h).
// A text longer than anyone types, as a paste brings it, is searched in part: its first
// kMostCharacters characters, and of them its first kMostWords different words.
class CSearchQuery {
public:
    static constexpr std::size_t kMostCharacters = 1'000;
    static constexpr std::size_t kMostWords = 16;
    // What of the text was not searched.
    enum class LeftOut { Nothing, Words, Characters };

    CSearchQuery(const CString& typed, const CReadings& readings);

    bool IsEmpty() const { return m_words.empty(); }
    LeftOut GetLeftOut() const { return m_leftOut; }
    const std::string& Whole() const { return m_whole; } // without blanks around it
    const std::vector<CSearchWord>& Words() const { return m_words; }
    // Whether every bookmark this query matches matches before as well.
    bool Narrows(const CSearchQuery& before) const;

private:
    std::string m_whole;
    std::vector<CSearchWord> m_words;
    LeftOut m_leftOut = LeftOut::Nothing;
};

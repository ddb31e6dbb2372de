#pragma once

#include "platform/String.h"
#include "search/SearchWord.h"

#include <string>
#include <vector>

class CReadings;

// What was typed, as the search looks for it: the whole text and its words folded, the words
// split at blanks (full-width ones too), and what each word of Latin letters may be read as.
class CSearchQuery {
public:
    CSearchQuery(const CString& typed, const CReadings& readings);

    bool IsEmpty() const { return m_words.empty(); }
    const std::string& Whole() const { return m_whole; } // without blanks around it
    const std::vector<CSearchWord>& Words() const { return m_words; }
    // Whether every bookmark this query matches matches before as well.
    bool Narrows(const CSearchQuery& before) const;

private:
    std::string m_whole;
    std::vector<CSearchWord> m_words;
};

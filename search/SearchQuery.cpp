/*
 * Turns typed text into folded words with their readings, and tells whether one query narrows
 * another. The constructor folds the text first and then splits it in a single pass, so the blank
 * and letter tests see folded bytes only. Narrows leaves the comparison of two words to
 * CSearchWord::Implies.
 */
#include "search/SearchQuery.h"

#include "search/Folding.h"
#include "search/Readings.h"

#include <algorithm>

namespace {

// Folding has made every blank, the full-width one too, an ASCII one.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// A digit or any other character rules the word out: "tenki2" gets no readings. An empty word
// would pass, but the split yields none.
bool IsLatinWord(const std::string& word) {
    return std::all_of(word.begin(), word.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

} // namespace

CSearchQuery::CSearchQuery(const CString& typed, const CReadings& readings) {
    std::string folded;
    AppendFolded(typed.str(), folded);
    std::size_t wholeFirst = 0;
    std::size_t at = 0;
    while (true) {
        while (at < folded.size() && IsBlank(folded[at]))
            ++at;
        if (at == folded.size())
            break;
        const std::size_t first = at;
        while (at < folded.size() && !IsBlank(folded[at]))
            ++at;
        if (m_words.empty())
            wholeFirst = first;
        // Cut anew at each word, so it ends with the last word and keeps the blanks between: " a
        // b " gives "a", then "a  b".
        m_whole = folded.substr(wholeFirst, at - wholeFirst);
        std::string word = folded.substr(first, at - first);
        std::vector<std::string> wordReadings;
        if (IsLatinWord(word))
            wordReadings = readings.Of(word);
        m_words.emplace_back(std::move(word), std::move(wordReadings));
    }
}

// Each word before is implied by one of the words now: typing on narrows.
bool CSearchQuery::Narrows(const CSearchQuery& before) const {
    // With no words before, this holds for any query.
    return std::all_of(before.m_words.begin(), before.m_words.end(), [&](const CSearchWord& old) {
        return std::any_of(m_words.begin(), m_words.end(),
                           [&](const CSearchWord& word) { return word.Implies(old); });
    });
}

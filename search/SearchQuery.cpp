#include "search/SearchQuery.h"

#include "search/Folding.h"
#include "search/Readings.h"

#include <algorithm>
#include <string_view>

namespace {

// Folding has made every blank, the full-width one too, an ASCII one.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// A word's folded text. A long vowel that begins it may end a kana the typist left out.
std::string FoldedWord(std::string word) {
    static constexpr std::string_view kLongVowel = "ー";
    FoldKana(word);
    while (word.starts_with(kLongVowel) && word.size() > kLongVowel.size())
        word.erase(0, kLongVowel.size());
    return word;
}

// The length in bytes of the first nChars characters of a UTF-8 text, or of all of it.
std::size_t FirstCharacters(const std::string& utf8, std::size_t nChars) {
    std::size_t at = 0;
    for (std::size_t n = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && n++ == nChars)
            break;
    }
    return at;
}

} // namespace

CSearchQuery::CSearchQuery(const CString& typed, const CReadings& readings) {
    // Case folded, the words still as typed, to be read as they were.
    std::string folded;
    AppendCaseFolded(typed.str(), folded);
    if (const std::size_t nBytes = FirstCharacters(folded, kMostCharacters);
        nBytes < folded.size()) {
        folded.resize(nBytes);
        m_leftOut = LeftOut::Characters;
    }
    std::size_t wholeFirst = 0;
    std::size_t wholeEnd = 0;
    std::size_t at = 0;
    while (true) {
        while (at < folded.size() && IsBlank(folded[at]))
            ++at;
        if (at == folded.size())
            break;
        const std::size_t first = at;
        while (at < folded.size() && !IsBlank(folded[at]))
            ++at;
        const std::string typedWord = folded.substr(first, at - first);
        std::string word = FoldedWord(typedWord);
        // A word typed again finds nothing more.
        const bool bAgain =
            std::any_of(m_words.begin(), m_words.end(),
                        [&](const CSearchWord& before) { return before.Text() == word; });
        if (!bAgain && m_words.size() == kMostWords) {
            if (m_leftOut == LeftOut::Nothing)
                m_leftOut = LeftOut::Words;
            break;
        }
        if (m_words.empty())
            wholeFirst = first;
        wholeEnd = at;
        if (!bAgain)
            m_words.emplace_back(std::move(word), readings.Of(typedWord));
    }
    m_whole = folded.substr(wholeFirst, wholeEnd - wholeFirst);
    FoldKana(m_whole);
}

// Each word before is implied by one of the words now: typing on narrows.
bool CSearchQuery::Narrows(const CSearchQuery& before) const {
    // With no words before, this holds for any query.
    return std::all_of(before.m_words.begin(), before.m_words.end(), [&](const CSearchWord& old) {
        return std::any_of(m_words.begin(), m_words.end(),
                           [&](const CSearchWord& word) { return word.Implies(old); });
    });
}

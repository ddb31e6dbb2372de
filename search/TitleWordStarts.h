#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class CSearchQuery;

// A quick look at a bookmark for the ranks above "every word is in the title", which few
// bookmarks reach: each of those needs the title to begin with the first word's first byte,
// or every word to begin a word of the title, so a word beginning with an ASCII byte needs
// that byte at the title's start or after a byte that is no ASCII letter or digit. A look
// that fails rules those ranks out; one that passes leaves them to the rank tests.
class CTitleWordStarts {
public:
    explicit CTitleWordStarts(const CSearchQuery& query);

    // title: the bookmark's folded title.
    bool MayRankAbove(std::string_view title) const;

private:
    char m_first; // the first word's first byte
    // Each ASCII byte that begins words, with those words as bits; and every such word.
    std::vector<std::pair<char, std::uint64_t>> m_firsts;
    std::uint64_t m_all = 0;
};

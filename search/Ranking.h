#pragma once

#include <string_view>

class CSearchQuery;

// How well a bookmark answers a query, best first.
enum class CRank {
    WholeBeginsTitle,  // the title begins with the whole typed text
    FirstBeginsTitle,  // with its first word
    WordsBeginInTitle, // every word begins a word of the title
    WordsInTitle,      // every word is in the title
    WordBeginsHost,    // a word begins the URL's host
    InUrl,             // a word is in the URL only, or in a browser's bookmark's place
    Read,              // a word is found only as it may be read
    None,              // worse than any: what a bookmark must beat while every one is kept
};
constexpr int kRanks = static_cast<int>(CRank::None);

// The rank of a bookmark that matches, by its folded title and URL and whether a word of it
// was found only as read; bar, or a rank better than bar. Only the tests of ranks better than
// bar are run.
CRank RankOf(const CSearchQuery& query, std::string_view title, std::string_view url, bool bRead,
             CRank bar);

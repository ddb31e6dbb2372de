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
    InUrl,             // a word is in the URL only
    Read,              // a word is found only as it may be read
    NoMatch,           // a word is in neither the title nor the URL
};
constexpr int kRanks = static_cast<int>(CRank::NoMatch);

// The rank of a bookmark by its folded title and URL.
CRank RankOf(const CSearchQuery& query, std::string_view title, std::string_view url);

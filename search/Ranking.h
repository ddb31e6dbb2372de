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

// How a bookmark that matches holds the words: every one in its title as typed; each as typed,
// in its title or URL; or one only as read. In that order, least first.
enum class CHeld { InTitle, AsTyped, AsRead };

// The rank of a bookmark that matches, by its folded title, its URL's host and how it holds the
// words; bar, or a rank better than bar. Only the tests of ranks better than bar are run: the
// host is not looked at unless bar is worse than WordBeginsHost.
CRank RankOf(const CSearchQuery& query, std::string_view title, std::string_view host, CHeld held,
             CRank bar);

// A URL's host: after "scheme://" and any "user@", up to its port or path, or the line of a
// browser's bookmark's place; "www." left out. Empty for a URL without "://".
std::string_view HostOf(std::string_view url);

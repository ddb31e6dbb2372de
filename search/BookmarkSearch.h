#pragma once

#include "os/String.h"
#include "search/BrowserList.h"
#include "search/SearchQuery.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CReadings;
class CUrlStore;

// Bytes [m_nBegin, m_nEnd) of a shown title or URL, where a typed word was found.
struct CSearchMark {
    std::size_t m_nBegin = 0;
    std::size_t m_nEnd = 0;

    bool operator==(const CSearchMark&) const = default;
};

// A bookmark that holds every typed word, and where they were found.
struct CSearchHit {
    int m_nEntry = 0; // its position in the store, from 1; 0 for a browser's bookmark
    std::vector<CSearchMark> m_titleMarks;
    std::vector<CSearchMark> m_urlMarks;
    // A browser's bookmark, kept as long as the hit even when the search has another list.
    std::shared_ptr<const CBrowserBookmark> m_pBrowser = {};
    std::vector<CSearchMark> m_placeMarks = {};
};

struct CSearchResult {
    std::size_t m_nMatches = 0;     // every bookmark that matches
    std::vector<CSearchHit> m_hits; // the best of them, best first
    CSearchQuery::LeftOut m_leftOut = CSearchQuery::LeftOut::Nothing; // of a text too long
};

// Finds the store's bookmarks by the words a user remembers of them: every word somewhere in
// the title or the URL, in any order, whatever its case and width, kana for kana whether
// hiragana or katakana, and a word of Latin letters also as it may be read in Japanese. It
// follows every change of the store's list by itself, and must not outlive the store. The
// browsers' bookmarks it is given are found too, by their places as well, each below the
// store's of the same rank.
class CBookmarkSearch {
public:
    // With the system's dictionary of readings.
    explicit CBookmarkSearch(const CUrlStore& store);
    CBookmarkSearch(const CUrlStore& store, const CReadings& readings);
    ~CBookmarkSearch();
    CBookmarkSearch(const CBookmarkSearch&) = delete;
    CBookmarkSearch& operator=(const CBookmarkSearch&) = delete;

    // The bookmarks that match typed, at most nMaxHits of them, best first; ties keep list
    // order. Those at the positions first that match come before all others, in that order.
    // Nothing matches an empty or blank text. Called on the thread that changes the store.
    // Its few matches are kept for the next Find (NarrowingCache.h), which changes no answer.
    CSearchResult Find(const CString& typed, std::size_t nMaxHits,
                       std::span<const int> first = {}) const;
    // Returns once the list as loaded can be searched: until then a Find waits for it.
    void WaitUntilReady() const;
    // The browsers' bookmarks found from now on, in place of those given before.
    void SetBrowserLists(std::vector<std::shared_ptr<const CBrowserList>> lists);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

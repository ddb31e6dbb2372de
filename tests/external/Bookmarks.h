#pragma once

// Comparing what a reader gives with what a test expects.

#include "external/Bookmark.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline Pairs pairsOf(const CBookmarks& bookmarks) {
    Pairs pairs;
    for (const CBookmark& bookmark : bookmarks)
        pairs.emplace_back(bookmark.m_strTitle, bookmark.m_strUrl);
    return pairs;
}

#pragma once

#include "search/FoldedParts.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One of the browsers' bookmarks as the search finds and shows it, read only: its texts in the
// system code page.
struct CBrowserBookmark {
    std::string m_strTitle;
    std::string m_strUrl;
    // The browser and the folders it is in, one text for the bookmarks of a folder.
    std::shared_ptr<const std::string> m_pPlace;
};

// A browser profile's bookmarks folded for the search, as the store's list is, title, URL and
// place. Made whole on any thread, then only read.
class CBrowserList {
public:
    explicit CBrowserList(std::vector<CBrowserBookmark> bookmarks);

    std::size_t GetCount() const { return m_bookmarks.size(); }
    const CBrowserBookmark& At(std::size_t i) const { return m_bookmarks[i]; } // from 0
    const std::vector<CFoldedPart>& Parts() const { return m_parts; }

private:
    std::vector<CBrowserBookmark> m_bookmarks;
    std::vector<CFoldedPart> m_parts;
};

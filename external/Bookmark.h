#pragma once

#include <string>
#include <string_view>
#include <vector>

// One bookmark as a browser or a bookmark file holds it, its texts in UTF-8.
struct CBookmark {
    std::string m_strTitle;
    std::string m_strUrl;
    // The folders it is in, outermost first, joined by kFolderSeparator; the outermost is the
    // browser's root folder by the name its Japanese menus give it. Empty in a bookmark file.
    std::string m_strFolder = {};
};

inline constexpr std::string_view kFolderSeparator = " › ";

using CBookmarks = std::vector<CBookmark>;

// The text without the blanks, tabs and line ends at its ends.
inline std::string_view Trimmed(std::string_view text) {
    const char* const kBlanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

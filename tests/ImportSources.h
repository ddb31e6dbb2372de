#pragma once

// Bookmark files and a long list for the tests that import while another writer saves the
// list: bookmark k of source n has a URL of its own.

#include "tests/ListFile.h"

#include <string>

inline std::string sourceUrl(int source, int k) {
    return "https://source-" + std::to_string(source) + ".example/" + std::to_string(k);
}

inline std::string sourceHtml(int source, int count) {
    std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int k = 0; k < count; ++k)
        html += "<DT><A HREF=\"" + sourceUrl(source, k) + "\">Source " + std::to_string(source) +
                " bookmark " + std::to_string(k) + "</A>\n";
    return html + "</DL>\n";
}

// A list file of count entries that no source holds.
inline std::string longList(int count) {
    std::string list = listFile({});
    for (int i = 0; i < count; ++i)
        list +=
            "Entry " + std::to_string(i) + "\r\nhttps://list.example/" + std::to_string(i) + "\r\n";
    return list;
}

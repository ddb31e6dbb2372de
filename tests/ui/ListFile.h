#pragma once

// Fixtures for the tests that read and write the list file.

#include "os/String.h"

#include <QStringList>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using Entries = std::vector<std::pair<std::string, std::string>>;

// The list file as the store writes it: the header, then a title line and a URL line each.
inline std::string listFile(const Entries& entries, const char* eol = "\r\n") {
    std::string bytes = std::string("[QUIVERMARK LIST]") + eol;
    for (const auto& [title, url] : entries)
        bytes += title + eol + url + eol;
    return bytes;
}

// "T01" to "Tn", each with its own URL.
inline Entries numbered(int n) {
    Entries entries;
    for (int i = 1; i <= n; ++i) {
        const std::string name = (i < 10 ? "T0" : "T") + std::to_string(i);
        entries.emplace_back(name, "http://" + name + ".example/");
    }
    return entries;
}

// The entries with the one at row from moved to row to.
inline Entries withMoved(Entries entries, int from, int to) {
    const auto moved = entries[from];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, moved);
    return entries;
}

inline QStringList titlesOf(const Entries& entries) {
    QStringList titles;
    for (const auto& entry : entries)
        titles << QString::fromStdString(entry.first);
    return titles;
}

inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << text.str() << '"';
}

// Puts bytes in place as sync tools and editors replace a file: written beside it, then
// renamed over it.
inline void replaceByRename(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path incoming = path.parent_path() / ".incoming";
    std::ofstream(incoming, std::ios::binary) << bytes;
    std::filesystem::rename(incoming, path);
}

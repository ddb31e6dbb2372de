#pragma once

// The list file as the tests write it and expect it.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using Entries = std::vector<std::pair<std::string, std::string>>;

// The first line of every list file.
inline const std::string kListFileHeader = "[QUIVERMARK LIST]";

// The list file as the store writes it: the header, then a title line and a URL line each,
// every line ended by eol.
inline std::string listFile(const Entries& entries, const char* eol = "\r\n") {
    std::string bytes = kListFileHeader + eol;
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

// Puts bytes in place as sync tools and editors replace a file: written beside it, then
// renamed over it.
inline void replaceByRename(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path incoming = path.parent_path() / ".incoming";
    std::ofstream(incoming, std::ios::binary) << bytes;
    std::filesystem::rename(incoming, path);
}

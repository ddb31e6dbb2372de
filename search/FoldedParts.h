#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Entries of a list folded for the search (Folding.h), in parts of consecutive entries that
// threads search side by side. Entry after entry: its folded title, a line feed, its folded
// URL, and for a bookmark kept elsewhere a line feed and its folded place (none holds one).
struct CFoldedPart {
    std::string bytes;
    std::vector<std::uint16_t> starts; // where each entry begins in bytes

    std::size_t End(std::size_t k) const {
        return k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    }
    std::string_view Entry(std::size_t k) const {
        return std::string_view(bytes).substr(starts[k], End(k) - starts[k]);
    }
};

// Writes entries into parts, each part's memory of its own size once it is full. Texts are in
// the system code page.
class CPartWriter {
public:
    explicit CPartWriter(std::vector<CFoldedPart>& parts) : m_parts(parts) {}

    void Fold(std::string_view title, std::string_view url);
    void Fold(std::string_view title, std::string_view url, std::string_view place);
    void Copy(std::string_view entry); // an entry folded before
    void Close();

private:
    void Begin();

    std::vector<CFoldedPart>& m_parts;
    std::string m_bytes;
    std::vector<std::uint16_t> m_starts;
};

// Entries 0 to nEntries - 1, each written by fold(writer, i), on several threads for a long
// list; unfinished once stop is requested.
std::vector<CFoldedPart> FoldInParts(std::size_t nEntries,
                                     const std::function<void(CPartWriter&, std::size_t)>& fold,
                                     std::stop_token stop = {});

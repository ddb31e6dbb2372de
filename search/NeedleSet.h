#pragma once

#include "search/ByteKinds.h"
#include "search/Needle.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Many folded texts that begin with a character beyond ASCII, looked for in one pass: what a
// word may be read as, often hundreds of words of a kanji or two. The pass steps over ASCII
// eight bytes at a time and stops only at a character that begins one of them.
class CNeedleSet {
public:
    // Each of texts begins beyond ASCII, and lives as long as the set.
    explicit CNeedleSet(const std::vector<std::string_view>& texts);

    bool Empty() const { return m_texts.empty(); }
    std::uint32_t Kinds() const { return kWideKind; }
    bool KnownByKinds() const { return false; }
    bool In(std::string_view text) const { return Next(text, 0).begin != std::string_view::npos; }
    // The first match in bytes that begins at from or after it.
    CMatch Next(std::string_view bytes, std::size_t from) const;

private:
    // The length of the text that begins at bytes[at], or 0 when none does.
    std::size_t MatchAt(std::string_view bytes, std::size_t at) const;

    std::vector<std::string_view> m_texts;
    // By the key of each text's first character (KeyOf), and where its texts lie in m_texts.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> m_byKey;
    std::array<std::uint64_t, 1024> m_keys{}; // a bit for each key of a first character
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where a needle was found in bytes: begin is npos when it was not.
struct CMatch {
    std::size_t begin = std::string_view::npos;
    std::size_t size = 0;
};

// A folded text to look for: in a short text, a title or URL, by its first and last bytes at
// sixteen places at once; through the many texts of a part, from one place of its rarest byte
// to the next, so that the scan stops seldom.
class CNeedle {
public:
    explicit CNeedle(std::string_view text);

    bool In(std::string_view text) const;
    // The kinds of byte it holds (ByteKinds.h), and whether a text that holds them all holds
    // it: a single letter.
    std::uint32_t Kinds() const { return m_kinds; }
    bool KnownByKinds() const { return m_bKnownByKinds; }
    // The first match in bytes that begins at from or after it.
    CMatch Next(std::string_view bytes, std::size_t from) const;

private:
    std::string_view m_text;
    std::size_t m_nAnchor = 0; // where the rarest byte lies in m_text
    std::uint32_t m_kinds;
    bool m_bKnownByKinds;
};

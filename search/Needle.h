#pragma once

#include "search/FoldedList.h"

#include <cstdint>
#include <string_view>

// A folded text to look for, with the byte of it that a scan looks out for: its rarest in
// titles and URLs, so that the scan stops seldom.
class CNeedle {
public:
    explicit CNeedle(std::string_view text);

    bool In(std::string_view text) const { return text.find(m_text) != std::string_view::npos; }
    // Sets the bit of each entry of part that holds this, entry k at bit k % 64 of bits[k / 64].
    void MarkHolders(const CFoldedList::Part& part, std::uint64_t* bits) const;

private:
    std::string_view m_text;
    std::size_t m_nAnchor = 0; // where the rarest byte lies in m_text
};

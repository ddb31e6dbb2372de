#include "search/TitleWordStarts.h"

#include "search/SearchQuery.h"
#include "search/SixteenBytes.h"

#include <algorithm>

namespace {

// An ASCII letter or digit, as std::isalnum has it for ASCII in any locale; and the lanes that
// hold one.
bool IsLetterOrDigit(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

Lanes LettersOrDigits(Bytes bytes) {
    const Bytes digit = bytes - '0';
    const Bytes letter = (bytes | 0x20) - 'a';
    return (digit < 10) | (letter < 26);
}

} // namespace

CTitleWordStarts::CTitleWordStarts(const CSearchQuery& query)
    : m_first(query.Words().front().Text()[0]) {
    const auto& words = query.Words();
    // A 65th word and more are left to the rank tests.
    for (std::size_t w = 0; w < words.size() && w < 64; ++w) {
        const char first = words[w].Text()[0];
        if (static_cast<unsigned char>(first) >= 0x80)
            continue;
        auto same = m_firsts.begin();
        while (same != m_firsts.end() && same->first != first)
            ++same;
        if (same == m_firsts.end())
            same = m_firsts.insert(same, {first, 0});
        same->second |= std::uint64_t{1} << w;
        m_all |= std::uint64_t{1} << w;
    }
}

// Sixteen bytes of the title at a time, the last sixteen again where fewer are left, the bytes
// already looked at left out; a title shorter than sixteen bytes byte by byte.
bool CTitleWordStarts::MayRankAbove(std::string_view title) const {
    if (m_all == 0 || (!title.empty() && title[0] == m_first))
        return true;
    std::uint64_t begun = 0;
    if (title.size() < 16) {
        bool bMayBegin = true;
        for (const char ch : title) {
            for (const auto& [first, words] : m_firsts) {
                if (bMayBegin && ch == first)
                    begun |= words;
            }
            bMayBegin = !IsLetterOrDigit(static_cast<unsigned char>(ch));
        }
        return begun == m_all;
    }
    for (std::size_t at = 0; at < title.size(); at += 16) {
        const std::size_t block = std::min(at, title.size() - 16);
        const Bytes bytes = Load(title.data() + block);
        const unsigned letters = BitsOf(LettersOrDigits(bytes));
        const unsigned before =
            block > 0 && IsLetterOrDigit(static_cast<unsigned char>(title[block - 1]));
        const unsigned mayBegin = ~((letters << 1) | before) & (0xFFFFu << (at - block));
        for (const auto& [first, words] : m_firsts) {
            if ((BitsOf(bytes == static_cast<unsigned char>(first)) & mayBegin) != 0)
                begun |= words;
        }
        if (begun == m_all)
            return true;
    }
    return false;
}

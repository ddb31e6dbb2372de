#include "search/TitleWordStarts.h"

#include "search/SearchQuery.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sixteen bytes at once, and for each a byte of all ones or all zeros.
using Bytes = unsigned char __attribute__((vector_size(16)));
using Lanes = signed char __attribute__((vector_size(16)));

Bytes Load(const char* p) {
    Bytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// A bit for each lane that is all ones, lane i at bit i.
unsigned BitsOf(Lanes lanes) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#else
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    unsigned bits = 0;
    for (int h = 0; h < 2; ++h) {
        // Each byte's top bit gathered into the top byte, as the multiply adds them there.
        const std::uint64_t tops = (halves[h] & 0x8080808080808080) >> 7;
        bits |= static_cast<unsigned>((tops * 0x0102040810204080) >> 56) << (8 * h);
    }
    return bits;
#endif
}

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

// Sixteen bytes of the title at a time, up to its line feed; the rest of a short entry byte by
// byte.
bool CTitleWordStarts::MayRankAbove(std::string_view entry) const {
    if (m_all == 0 || (!entry.empty() && entry[0] == m_first))
        return true;
    std::uint64_t begun = 0;
    std::size_t at = 0;
    unsigned afterLetter = 0; // whether the byte before this block is a letter or digit
    for (; at + 16 <= entry.size(); at += 16) {
        const Bytes bytes = Load(entry.data() + at);
        const unsigned letters = BitsOf(LettersOrDigits(bytes));
        const unsigned mayBegin = ~((letters << 1) | afterLetter);
        afterLetter = letters >> 15;
        const unsigned lineFeed = BitsOf(bytes == '\n');
        const unsigned inTitle = lineFeed != 0 ? (lineFeed & (0 - lineFeed)) - 1 : 0xFFFF;
        for (const auto& [first, words] : m_firsts) {
            if ((BitsOf(bytes == static_cast<unsigned char>(first)) & mayBegin & inTitle) != 0)
                begun |= words;
        }
        if (lineFeed != 0)
            return begun == m_all;
    }
    bool bMayBegin = at == 0 || !IsLetterOrDigit(static_cast<unsigned char>(entry[at - 1]));
    for (; at < entry.size() && entry[at] != '\n'; ++at) {
        for (const auto& [first, words] : m_firsts) {
            if (bMayBegin && entry[at] == first)
                begun |= words;
        }
        bMayBegin = !IsLetterOrDigit(static_cast<unsigned char>(entry[at]));
    }
    return begun == m_all;
}

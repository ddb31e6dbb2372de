/*
 * Finds the earliest place where one of many texts begins, by the first character's 16-bit key.
 * The constructor sets a bit per key and sorts the keys with their texts' indexes; the scan tests
 * the bit first and compares texts only when it is set.
 */
#include "search/NeedleSet.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The character at bytes[at], which begins beyond ASCII, as 16 bits: its code point, which
// for one beyond U+FFFF is cut (the texts that share the cut key are all compared).
std::uint16_t KeyAt(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // The lead byte's length bits are masked off, then each following byte adds six bits: E3 82 AC
    // gives 3, then C2, then 30AC.
    unsigned code = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    for (std::size_t i = at + 1;
         i < bytes.size() && i < at + 4 && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
         ++i)
        code = code << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return static_cast<std::uint16_t>(code);
}

bool BeginsCharacter(unsigned char byte) {
    return byte >= 0xC0;
}

// Whether the eight bytes at `at` are all ASCII.
bool AsciiEight(std::string_view bytes, std::size_t at) {
    if (at + 8 > bytes.size())
        return false;
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + at, 8);
    return (eight & kHighBits) == 0;
}

} // namespace

CNeedleSet::CNeedleSet(const std::vector<std::string_view>& texts) {
    for (const std::string_view text : texts) {
        const std::uint16_t key = KeyAt(text, 0);
        m_byKey.emplace_back(key, static_cast<std::uint32_t>(m_texts.size()));
        m_texts.push_back(text);
        // Key 30AC is 12460, so it sets bit 44 of element 194.
        m_keys[key / 64] |= std::uint64_t{1} << (key % 64);
    }
    std::sort(m_byKey.begin(), m_byKey.end());
}

std::size_t CNeedleSet::MatchAt(std::string_view bytes, std::size_t at) const {
    const std::uint16_t key = KeyAt(bytes, at);
    if (((m_keys[key / 64] >> (key % 64)) & 1) == 0)
        return 0;
    // Index 0 is the lowest, so this lands on the key's first entry. Texts sharing a key are tried
    // in the order given, and the first that matches wins, even if a longer one follows.
    const auto first = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::make_pair(key, 0u));
    for (auto it = first; it != m_byKey.end() && it->first == key; ++it) {
        const std::string_view text = m_texts[it->second];
        if (bytes.substr(at, text.size()) == text)
            return text.size();
    }
    return 0;
}

CMatch CNeedleSet::Next(std::string_view bytes, std::size_t from) const {
    for (std::size_t at = from; at < bytes.size();) {
        if (AsciiEight(bytes, at)) {
            at += 8;
            continue;
        }
        if (BeginsCharacter(static_cast<unsigned char>(bytes[at]))) {
            if (const std::size_t nMatched = MatchAt(bytes, at))
                return {at, nMatched};
        }
        // One byte only, as a character beyond ASCII may lie anywhere in the next eight;
        // continuation bytes are passed here too.
        ++at;
    }
    return {};
}

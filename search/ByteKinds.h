#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Which kinds of byte a folded text holds, a bit for each: the letters a to z each a kind of
// its own, then digits, bytes beyond ASCII, and every other byte. A text can hold a word only
// where it holds every kind the word does, and holds a word of one letter exactly where it
// holds that letter: most texts can be told from these bits without being read.
constexpr std::uint32_t kDigitKind = 1u << 26;
constexpr std::uint32_t kWideKind = 1u << 27;
constexpr std::uint32_t kOtherKind = 1u << 28;

inline constexpr std::array<std::uint32_t, 256> kKindOfByte = [] {
    std::array<std::uint32_t, 256> kinds{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        kinds[byte] = byte >= 'a' && byte <= 'z'   ? 1u << (byte - 'a')
                      : byte >= '0' && byte <= '9' ? kDigitKind
                      : byte >= 0x80               ? kWideKind
                                                   : kOtherKind;
    }
    return kinds;
}();

inline std::uint32_t ByteKindsOf(std::string_view text) {
    std::uint32_t kinds = 0;
    for (const char ch : text)
        kinds |= kKindOfByte[static_cast<unsigned char>(ch)];
    return kinds;
}

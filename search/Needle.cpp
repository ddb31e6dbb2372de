#include "search/Needle.h"

#include "search/ByteKinds.h"
#include "search/SixteenBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// How often a byte is met in folded titles and URLs, roughly, from 0 (hardly ever) up.
int Commonness(unsigned char byte) {
    static constexpr std::string_view kLetters = "etaoinsrhldcumfpgwybvkxjqz"; // most met first
    if (byte >= 'a' && byte <= 'z')
        return 200 - 4 * static_cast<int>(kLetters.find(static_cast<char>(byte)));
    if (byte >= '0' && byte <= '9')
        return 150;
    if (std::string_view(" /.:-_=?&%").find(static_cast<char>(byte)) != std::string_view::npos)
        return 220;
    if (byte < 0x80)
        return 100;
    if (byte == 0xE3) // the first byte of every kana
        return 240;
    if (byte >= 0x80 && byte <= 0x83) // the second byte of kana
        return 200;
    if (byte >= 0xE4 && byte <= 0xE9) // the first byte of most kanji
        return 180;
    return byte < 0xC0 ? 60 : 40;
}

} // namespace

CNeedle::CNeedle(std::string_view text)
    : m_text(text), m_kinds(ByteKindsOf(text)),
      m_bKnownByKinds(text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (Commonness(static_cast<unsigned char>(text[i])) <
            Commonness(static_cast<unsigned char>(text[m_nAnchor])))
            m_nAnchor = i;
    }
}

// Sixteen places at a time where the needle may begin, each looked at by its first and its last
// byte, which seldom both match where the needle is not; the last sixteen places again where
// fewer are left, the places already looked at left out. Where both match, the bytes between.
bool CNeedle::In(std::string_view text) const {
    const std::size_t nBytes = m_text.size();
    if (text.size() < nBytes)
        return false;
    const std::size_t nPlaces = text.size() - nBytes + 1;
    const char* const firsts = text.data();
    const char* const lasts = text.data() + nBytes - 1;
    const auto holdsAt = [&](std::size_t begin) {
        return nBytes <= 2 || std::memcmp(firsts + begin + 1, m_text.data() + 1, nBytes - 2) == 0;
    };
    if (nPlaces < 16) {
        for (std::size_t begin = 0; begin < nPlaces; ++begin) {
            if (firsts[begin] == m_text.front() && lasts[begin] == m_text.back() && holdsAt(begin))
                return true;
        }
        return false;
    }
    const Bytes first = Bytes{} + static_cast<unsigned char>(m_text.front());
    const Bytes last = Bytes{} + static_cast<unsigned char>(m_text.back());
    for (std::size_t begin = 0; begin < nPlaces; begin += 16) {
        const std::size_t at = std::min(begin, nPlaces - 16);
        unsigned bits = BitsOf((Load(firsts + at) == first) & (Load(lasts + at) == last));
        bits = bits >> (begin - at) << (begin - at);
        for (; bits != 0; bits &= bits - 1) {
            if (holdsAt(at + static_cast<std::size_t>(std::countr_zero(bits))))
                return true;
        }
    }
    return false;
}

CMatch CNeedle::Next(std::string_view bytes, std::size_t from) const {
    const char anchor = m_text[m_nAnchor];
    for (std::size_t at = from + m_nAnchor; at < bytes.size();) {
        const void* const pFound = std::memchr(bytes.data() + at, anchor, bytes.size() - at);
        if (!pFound)
            break;
        const std::size_t begin = static_cast<const char*>(pFound) - bytes.data() - m_nAnchor;
        if (begin + m_text.size() > bytes.size())
            break;
        if (m_text.size() == 1 ||
            std::memcmp(bytes.data() + begin, m_text.data(), m_text.size()) == 0)
            return {begin, m_text.size()};
        at = begin + m_nAnchor + 1;
    }
    return {};
}

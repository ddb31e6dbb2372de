#include "search/Needle.h"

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

CNeedle::CNeedle(std::string_view text) : m_text(text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (Commonness(static_cast<unsigned char>(text[i])) <
            Commonness(static_cast<unsigned char>(text[m_nAnchor])))
            m_nAnchor = i;
    }
}

// The scan goes from one occurrence of the rarest byte to the next; a match marks its entry and
// the scan goes on at the next entry. A match that runs on into the next entry's title is none.
void CNeedle::MarkHolders(const CFoldedList::Part& part, std::uint64_t* bits) const {
    const char* const bytes = part.bytes.data();
    const std::size_t nBytes = part.bytes.size();
    const char anchor = m_text[m_nAnchor];
    std::size_t entry = 0;
    std::size_t at = m_nAnchor; // where the anchor is looked for
    while (at < nBytes) {
        const void* const pFound = std::memchr(bytes + at, anchor, nBytes - at);
        if (!pFound)
            return;
        const std::size_t begin = static_cast<const char*>(pFound) - bytes - m_nAnchor;
        if (begin + m_text.size() > nBytes)
            return;
        at = begin + m_nAnchor + 1;
        if (m_text.size() > 1 && std::memcmp(bytes + begin, m_text.data(), m_text.size()) != 0)
            continue;
        while (part.End(entry) <= begin)
            ++entry;
        if (begin + m_text.size() > part.End(entry))
            continue;
        bits[entry / 64] |= std::uint64_t{1} << (entry % 64);
        at = part.End(entry) + m_nAnchor;
    }
}

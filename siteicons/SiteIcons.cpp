/*
 * Packs a list's site icons into one block of bytes and reads such a block back. The block holds
 * the magic line, the counted stamps, the sites' hash, the counted icons and last a hash of all
 * before it. Make writes it and passes it to FromBytes, so a block just made goes through the same
 * Parse as one from disk. The icons are views into the block, which therefore must not change once
 * parsed. Make and Parse have to keep the same order of fields.
 */
#include "siteicons/SiteIcons.h"

#include "external/Favicons.h"
#include "os/FileSignature.h"

#include <cstring>
#include <limits>

namespace {

// A version in the first line: a program that writes another form reads this one as none.
constexpr std::string_view kMagic = "QUIVERMARK site icons 1\n";

// Lowest byte first on whatever machine: 258 becomes 2, 1 and six zeros.
void PutNumber(std::string& bytes, std::uint64_t nValue) {
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((nValue >> (8 * i)) & 0xff);
}

// The size goes first, so the text may hold any byte, line ends and NUL among them; "ab" takes 10
// bytes.
void PutText(std::string& bytes, std::string_view text) {
    PutNumber(bytes, text.size());
    bytes += text;
}

std::uint64_t Hash(std::string_view bytes) {
    CContentHash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Value();
}

// Reads what PutNumber and PutText wrote, never past the end: a read past it fails them all.
class CReader {
public:
    explicit CReader(std::string_view bytes) : m_rest(bytes) {}

    std::uint64_t Number() {
        if (m_rest.size() < 8) {
            m_bFailed = true;
            return 0;
        }
        std::uint64_t nValue = 0;
        // By way of unsigned char: a negative char would be widened with ones and spoil the higher
        // bytes.
        for (int i = 0; i < 8; ++i)
            nValue |= std::uint64_t(static_cast<unsigned char>(m_rest[i])) << (8 * i);
        m_rest.remove_prefix(8);
        return nValue;
    }

    std::string_view Text() {
        const std::uint64_t nSize = Number();
        // Tested before the view is cut, as remove_prefix must not be given more than is left.
        // After a failed Number the size is 0 and the text empty.
        if (nSize > m_rest.size()) {
            m_bFailed = true;
            return {};
        }
        const std::string_view text = m_rest.substr(0, nSize);
        m_rest.remove_prefix(nSize);
        return text;
    }

    // Stays set after a failed read, so a whole record can be read before it is asked.
    bool Failed() const { return m_bFailed; }
    bool AtEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
    bool m_bFailed = false;
};

} // namespace

// The bytes are moved to their final place before Parse, whose views point into them. When it
// fails a fresh object is returned, as this one may hold stamps or icons read halfway.
std::shared_ptr<const CSiteIcons> CSiteIcons::FromBytes(std::string bytes) {
    auto icons = std::make_shared<CSiteIcons>();
    icons->m_bytes = std::move(bytes);
    if (!icons->Parse())
        return std::make_shared<CSiteIcons>();
    // Weak, as a shared pointer to itself would keep the block from ever being freed.
    icons->m_self = icons;
    return icons;
}

std::shared_ptr<const CSiteIcons>
CSiteIcons::Make(const std::vector<std::pair<std::string, std::string>>& stamps,
                 std::uint64_t nSitesHash, const std::vector<CSiteIcon>& icons) {
    // Made at its size at once: a block grown as it is written would take twice its memory.
    std::size_t nSize = kMagic.size() + 8 + 8 + 8 + 8;
    // The four eights above are the two counts, the sites' hash and the closing hash. Here 16 is
    // two text sizes, and 32 below is three sizes and the source hash: a folder of 20 bytes with a
    // stamp of 12 takes 48.
    for (const auto& [folder, stamp] : stamps)
        nSize += 16 + folder.size() + stamp.size();
    for (const CSiteIcon& icon : icons)
        nSize +=
            32 + icon.m_site.size() + icon.m_picture.m_small.size() + icon.m_picture.m_large.size();
    std::string bytes;
    bytes.reserve(nSize);
    bytes += kMagic;
    PutNumber(bytes, stamps.size());
    for (const auto& [folder, stamp] : stamps) {
        PutText(bytes, folder);
        PutText(bytes, stamp);
    }
    PutNumber(bytes, nSitesHash);
    PutNumber(bytes, icons.size());
    for (const CSiteIcon& icon : icons) {
        PutText(bytes, icon.m_site);
        PutNumber(bytes, icon.m_nSourceHash);
        PutText(bytes, icon.m_picture.m_small);
        PutText(bytes, icon.m_picture.m_large);
    }
    // A file cut or changed by another reads as none.
    PutNumber(bytes, Hash(bytes));
    return FromBytes(std::move(bytes));
}

bool CSiteIcons::Parse() {
    const std::string_view all = m_bytes;
    if (!all.starts_with(kMagic) || all.size() < kMagic.size() + 8)
        return false;
    const std::string_view body = all.substr(0, all.size() - 8);
    CReader hash(all.substr(body.size()));
    // Checked before any count or size in the body is used.
    if (hash.Number() != Hash(body))
        return false;
    CReader reader(body.substr(kMagic.size()));
    const std::uint64_t nStamps = reader.Number();
    // Asking Failed at each turn ends the loop soon after the bytes run out, however large the
    // count.
    for (std::uint64_t i = 0; i < nStamps && !reader.Failed(); ++i) {
        // Read in a statement of its own: the order in which arguments are evaluated is not fixed,
        // and both reads move the reader on.
        const std::string_view folder = reader.Text();
        m_stamps.emplace_back(folder, reader.Text());
    }
    m_nSitesHash = reader.Number();
    const std::uint64_t nIcons = reader.Number();
    for (std::uint64_t i = 0; i < nIcons && !reader.Failed(); ++i) {
        CSiteIcon icon;
        icon.m_site = reader.Text();
        icon.m_nSourceHash = reader.Number();
        icon.m_picture.m_small = reader.Text();
        icon.m_picture.m_large = reader.Text();
        m_icons.emplace(icon.m_site, icon);
    }
    // Bytes left over mean another form, and are refused like missing ones.
    return !reader.Failed() && reader.AtEnd();
}

// Takes the root page exactly as stored, where Find takes any URL of the site. The pointer holds
// only while this object lives.
const CSiteIcon* CSiteIcons::FindSite(std::string_view site) const {
    const auto found = m_icons.find(site);
    return found != m_icons.end() ? &found->second : nullptr;
}

PicturePtr CSiteIcons::Find(std::string_view url) const {
    const CSiteIcon* icon = FindSite(RootPage(url));
    if (!icon)
        return nullptr;
    // The picture lives as long as the block that holds its bytes.
    return PicturePtr(m_self.lock(), &icon->m_picture);
}

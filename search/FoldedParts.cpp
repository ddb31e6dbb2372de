/*
 * Packs folded entries into parts of bounded size, filled by several threads and joined in list
 * order. Each entry goes through Begin, which closes a full part, then its bytes, then End or
 * Copy, and last Mark. The vectors with an element for each entry must grow together, as one index
 * reads them all. Close must follow the last entry, or the part being written is lost.
 */
#include "search/FoldedParts.h"

#include "search/ByteKinds.h"
#include "search/Folding.h"
#include "threads/Parallel.h"

#include <iterator>

namespace {

// A part ends once it holds this many bytes, so that every entry begins within 16 bits, or this
// many entries; a change of one entry rewrites one part, in microseconds.
constexpr std::size_t kPartBytes = 48 * 1024;
// Entries that keep no text add no bytes, so the byte limit alone might never end a part.
constexpr std::size_t kPartEntries = 4096;
// Fewer entries than this a thread folds sooner than another is started.
constexpr std::size_t kFoldedInParts = 20'000;

using Part = CFoldedPart;

} // namespace

void CPartWriter::Fold(std::string_view title, std::string_view url) {
    Begin();
    std::uint8_t kept = 0;
    if (AppendFoldedIfChanged(title, m_part.bytes))
        kept |= Part::kTitle;
    // The line feed goes in before it is known whether the URL is kept, and comes off again if
    // not: "News" with a lower-case ASCII URL leaves just "news".
    if (kept)
        m_part.bytes += '\n';
    const std::size_t urlAt = m_part.bytes.size();
    std::string_view folded = url;
    if (AppendFoldedIfChanged(url, m_part.bytes)) {
        kept |= Part::kUrl;
        folded = std::string_view(m_part.bytes).substr(urlAt);
    } else if (kept) {
        m_part.bytes.pop_back();
    }
    End(kept, kept & Part::kUrl ? 0 : ByteKindsOf(url), folded);
}

void CPartWriter::Fold(std::string_view title, std::string_view url, std::string_view place) {
    Begin();
    AppendFolded(title, m_part.bytes);
    m_part.bytes += '\n';
    const std::size_t urlAt = m_part.bytes.size();
    AppendFolded(url, m_part.bytes);
    m_part.bytes += '\n';
    AppendFolded(place, m_part.bytes);
    End(Part::kTitle | Part::kUrl, 0, std::string_view(m_part.bytes).substr(urlAt));
}

// Host offsets count from the URL's start, so they hold wherever the entry lands; only its start
// and stored bits are made anew.
void CPartWriter::Copy(const Part& part, std::size_t k) {
    Begin();
    m_part.bytes += part.Kept(k);
    m_part.kept.push_back(part.kept[k]);
    m_part.urlKinds.push_back(part.urlKinds[k]);
    m_part.hostBegins.push_back(part.hostBegins[k]);
    m_part.hostSizes.push_back(part.hostSizes[k]);
    Mark(part.kept[k]);
}

void CPartWriter::Close() {
    if (m_part.starts.empty())
        return;
    // The values must keep the order of CFoldedPart's fields: kept, hostBegins and hostSizes share
    // one type, so a mix-up would still compile.
    m_parts.push_back({std::string(m_part.bytes), std::vector<std::uint16_t>(m_part.starts),
                       std::vector<std::uint8_t>(m_part.kept),
                       std::vector<std::uint8_t>(m_part.hostBegins),
                       std::vector<std::uint8_t>(m_part.hostSizes),
                       std::vector<std::uint64_t>(m_part.storedTitles),
                       std::vector<std::uint64_t>(m_part.storedUrls),
                       std::vector<std::uint32_t>(m_part.urlKinds)});
    m_part.bytes.clear();
    m_part.starts.clear();
    m_part.kept.clear();
    m_part.hostBegins.clear();
    m_part.hostSizes.clear();
    m_part.storedTitles.clear();
    m_part.storedUrls.clear();
    m_part.urlKinds.clear();
}

void CPartWriter::Begin() {
    // Checked before an entry begins, so its own texts may run past the limit, however long.
    if (m_part.bytes.size() >= kPartBytes || m_part.starts.size() == kPartEntries)
        Close();
    m_part.starts.push_back(static_cast<std::uint16_t>(m_part.bytes.size()));
}

void CPartWriter::End(std::uint8_t kept, std::uint32_t urlKinds, std::string_view url) {
    m_part.kept.push_back(kept);
    m_part.urlKinds.push_back(urlKinds);
    const std::string_view host = HostOf(url);
    const std::size_t hostBegin = host.empty() ? 0 : host.data() - url.data();
    // A begin of 0xFF marks an unkept host, so a begin goes up to 254 but a size up to 255.
    const bool bKept = hostBegin < Part::kHostUnkept && host.size() <= 0xFF;
    m_part.hostBegins.push_back(bKept ? static_cast<std::uint8_t>(hostBegin) : Part::kHostUnkept);
    m_part.hostSizes.push_back(bKept ? static_cast<std::uint8_t>(host.size()) : 0);
    Mark(kept);
}

// The stored texts' bits of the entry written last.
void CPartWriter::Mark(std::uint8_t kept) {
    // Needs the entry's kept pushed already. Entry 70 sets bit 6 of word 1, which entry 64 added.
    const std::size_t k = m_part.kept.size() - 1;
    if (k % 64 == 0) {
        m_part.storedTitles.push_back(0);
        m_part.storedUrls.push_back(0);
    }
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if (!(kept & Part::kTitle))
        m_part.storedTitles.back() |= bit;
    if (!(kept & Part::kUrl))
        m_part.storedUrls.back() |= bit;
}

std::vector<CFoldedPart> FoldInParts(std::size_t nEntries,
                                     const std::function<void(CPartWriter&, std::size_t)>& fold,
                                     std::stop_token stop) {
    const std::size_t nThreads = PartsFor(nEntries, kFoldedInParts);
    std::vector<std::vector<CFoldedPart>> pieces(nThreads);
    RunInParts(nThreads, [&](std::size_t k) {
        CPartWriter writer(pieces[k]);
        // 10 entries on 3 threads split into 0-2, 3-5 and 6-9, with no gap or overlap.
        for (std::size_t i = nEntries * k / nThreads; i < nEntries * (k + 1) / nThreads; ++i) {
            // A stopped piece loses its unclosed part, so the caller must discard the result.
            if (i % 1024 == 0 && stop.stop_requested())
                return;
            fold(writer, i);
        }
        writer.Close();
    });
    std::vector<CFoldedPart> parts;
    for (std::vector<CFoldedPart>& piece : pieces)
        parts.insert(parts.end(), std::make_move_iterator(piece.begin()),
                     std::make_move_iterator(piece.end()));
    return parts;
}

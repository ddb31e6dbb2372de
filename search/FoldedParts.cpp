#include "search/FoldedParts.h"

#include "search/Folding.h"
#include "threads/Parallel.h"

#include <iterator>

namespace {

// A part ends once it holds this many bytes, so that every entry begins within 16 bits; a
// change of one entry rewrites one part of this size, in microseconds.
constexpr std::size_t kPartBytes = 48 * 1024;
// Fewer entries than this a thread folds sooner than another is started.
constexpr std::size_t kFoldedInParts = 20'000;

} // namespace

void CPartWriter::Fold(std::string_view title, std::string_view url) {
    Begin();
    AppendFolded(title, m_bytes);
    m_bytes += '\n';
    AppendFolded(url, m_bytes);
}

void CPartWriter::Fold(std::string_view title, std::string_view url, std::string_view place) {
    Fold(title, url);
    m_bytes += '\n';
    AppendFolded(place, m_bytes);
}

void CPartWriter::Copy(std::string_view entry) {
    Begin();
    m_bytes += entry;
}

void CPartWriter::Close() {
    if (m_starts.empty())
        return;
    m_parts.push_back({std::string(m_bytes), std::vector<std::uint16_t>(m_starts)});
    m_bytes.clear();
    m_starts.clear();
}

void CPartWriter::Begin() {
    if (m_bytes.size() >= kPartBytes)
        Close();
    m_starts.push_back(static_cast<std::uint16_t>(m_bytes.size()));
}

std::vector<CFoldedPart> FoldInParts(std::size_t nEntries,
                                     const std::function<void(CPartWriter&, std::size_t)>& fold,
                                     std::stop_token stop) {
    const std::size_t nThreads = PartsFor(nEntries, kFoldedInParts);
    std::vector<std::vector<CFoldedPart>> pieces(nThreads);
    RunInParts(nThreads, [&](std::size_t k) {
        CPartWriter writer(pieces[k]);
        for (std::size_t i = nEntries * k / nThreads; i < nEntries * (k + 1) / nThreads; ++i) {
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

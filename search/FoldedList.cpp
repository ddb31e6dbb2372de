#include "search/FoldedList.h"

#include "search/Folding.h"
#include "store/UrlStore.h"
#include "threads/Parallel.h"

#include <string_view>

namespace {

// A part ends once it holds this many bytes, so that every entry begins within 16 bits; a
// change of one entry rewrites one part of this size, in microseconds.
constexpr std::size_t kPartBytes = 48 * 1024;
// Fewer entries than this a thread folds sooner than another is started.
constexpr std::size_t kFoldedInParts = 20'000;

using Part = CFoldedList::Part;

// Writes entries into parts, each part's memory of its own size once it is full.
class CPartWriter {
public:
    explicit CPartWriter(std::vector<Part>& parts) : m_parts(parts) {}

    void Fold(const CUrlStore& store, int pos) {
        Begin();
        AppendFolded(store.TitleAt(pos), m_bytes);
        m_bytes += '\n';
        AppendFolded(store.UrlAt(pos), m_bytes);
    }

    void Copy(std::string_view entry) {
        Begin();
        m_bytes += entry;
    }

    void Close() {
        if (m_starts.empty())
            return;
        m_parts.push_back({std::string(m_bytes), std::vector<std::uint16_t>(m_starts)});
        m_bytes.clear();
        m_starts.clear();
    }

private:
    void Begin() {
        if (m_bytes.size() >= kPartBytes)
            Close();
        m_starts.push_back(static_cast<std::uint16_t>(m_bytes.size()));
    }

    std::vector<Part>& m_parts;
    std::string m_bytes;
    std::vector<std::uint16_t> m_starts;
};

} // namespace

CFoldedList::CFoldedList(const CUrlStore& store) : m_store(store) {
    m_store.AddWatcher(this);
    StartFolding();
}

CFoldedList::~CFoldedList() {
    m_store.RemoveWatcher(this);
    StopFolding();
}

const std::vector<Part>& CFoldedList::Parts() {
    if (m_folder.joinable())
        m_folder.join();
    return m_parts;
}

void CFoldedList::ListChanging() {
    StopFolding();
}

void CFoldedList::ListChanged(const CListChange& change) {
    ++m_nVersion;
    if (change.m_kind == CListChange::Replaced || !m_bFolded) {
        StartFolding();
        return;
    }
    switch (change.m_kind) {
    case CListChange::Inserted:
        Refold(change.m_nPos, 0, 1);
        break;
    case CListChange::Modified:
        Refold(change.m_nPos, 1, 1);
        break;
    case CListChange::Removed:
        Refold(change.m_nPos, 1, 0);
        break;
    case CListChange::Swapped:
        Refold(change.m_nPos, 1, 1);
        Refold(change.m_nOther, 1, 1);
        break;
    case CListChange::Replaced:
        break;
    }
}

// The list before goes first: a million entries' folded texts are as large as the list.
void CFoldedList::StartFolding() {
    m_bFolded = false;
    m_parts.clear();
    m_folder = std::jthread([this](std::stop_token stop) {
        std::vector<Part> parts = Folded(stop);
        if (stop.stop_requested())
            return;
        m_parts = std::move(parts);
        m_bFolded = true;
    });
}

void CFoldedList::StopFolding() {
    if (!m_folder.joinable())
        return;
    m_folder.request_stop();
    m_folder.join();
}

std::vector<Part> CFoldedList::Folded(std::stop_token stop) const {
    const std::size_t nEntries = static_cast<std::size_t>(m_store.GetCount());
    const std::size_t nThreads = PartsFor(nEntries, kFoldedInParts);
    std::vector<std::vector<Part>> pieces(nThreads);
    RunInParts(nThreads, [&](std::size_t k) {
        CPartWriter writer(pieces[k]);
        for (std::size_t i = nEntries * k / nThreads; i < nEntries * (k + 1) / nThreads; ++i) {
            if (i % 1024 == 0 && stop.stop_requested())
                return;
            writer.Fold(m_store, static_cast<int>(i) + 1);
        }
        writer.Close();
    });
    std::vector<Part> parts;
    for (std::vector<Part>& piece : pieces)
        parts.insert(parts.end(), std::make_move_iterator(piece.begin()),
                     std::make_move_iterator(piece.end()));
    return parts;
}

void CFoldedList::Refold(int first, int nOld, int nNew) {
    // The part that holds entry `first`, or, for one added at the end, the last part.
    std::size_t p = 0;
    std::size_t k = static_cast<std::size_t>(first) - 1;
    while (p + 1 < m_parts.size() && k + static_cast<std::size_t>(nOld) > m_parts[p].starts.size())
        k -= m_parts[p++].starts.size();
    std::vector<Part> rewritten;
    CPartWriter writer(rewritten);
    if (p < m_parts.size()) {
        const Part& part = m_parts[p];
        for (std::size_t i = 0; i < k; ++i)
            writer.Copy(part.Entry(i));
        for (int i = 0; i < nNew; ++i)
            writer.Fold(m_store, first + i);
        for (std::size_t i = k + static_cast<std::size_t>(nOld); i < part.starts.size(); ++i)
            writer.Copy(part.Entry(i));
    } else {
        for (int i = 0; i < nNew; ++i)
            writer.Fold(m_store, first + i);
    }
    writer.Close();
    if (p < m_parts.size())
        m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(p));
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(p),
                   std::make_move_iterator(rewritten.begin()),
                   std::make_move_iterator(rewritten.end()));
}

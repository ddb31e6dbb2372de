/*
 * Folds a store's whole list on a background thread, then mends only the part that a single change
 * touches. No lock guards m_parts and m_bFolded: the thread writes them while it runs, and the
 * rest relies on having joined it first. So a change has to come as ListChanging, which ends the
 * fold, then the store's edit, then ListChanged, which folds the new texts.
 */
#include "search/FoldedList.h"

#include "store/UrlStore.h"

#include <string_view>

namespace {

using Part = CFoldedList::Part;

void FoldEntry(CPartWriter& writer, const CUrlStore& store, int pos) {
    writer.Fold(store.TitleAt(pos), store.UrlAt(pos));
}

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
    // A fold stopped before its end left m_parts empty, so even a change of one entry then needs
    // the whole list.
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
    // A swap keeps the count, so the second position still holds after the first call.
    case CListChange::Swapped:
        Refold(change.m_nPos, 1, 1);
        Refold(change.m_nOther, 1, 1);
        break;
    case CListChange::Replaced:
        break;
    }
}

// The list before goes first: a million entries' folded texts may be as large as the list.
void CFoldedList::StartFolding() {
    m_bFolded = false;
    m_parts.clear();
    m_folder = std::jthread([this](std::stop_token stop) {
        std::vector<Part> parts = Folded(stop);
        // A stopped fold has gaps: it is dropped, and m_bFolded stays false.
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
    return FoldInParts(
        static_cast<std::size_t>(m_store.GetCount()),
        [this](CPartWriter& writer, std::size_t i) {
            FoldEntry(writer, m_store, static_cast<int>(i) + 1);
        },
        stop);
}

// Reads the store as it is after the change. Parts hold no positions, so later ones stay valid
// when entries shift.
void CFoldedList::Refold(int first, int nOld, int nNew) {
    // The part that holds entry `first`, or, for one added at the end, the last part.
    std::size_t p = 0;
    std::size_t k = static_cast<std::size_t>(first) - 1;
    // With parts of 3 and 2 entries, modifying entry 4 gives 3 + 1 > 3 and moves on to the second
    // part at k = 0; inserting at 4 gives 3 + 0 and stays, at the first part's end.
    while (p + 1 < m_parts.size() && k + static_cast<std::size_t>(nOld) > m_parts[p].size())
        k -= m_parts[p++].size();
    std::vector<Part> rewritten;
    CPartWriter writer(rewritten);
    if (p < m_parts.size()) {
        const Part& part = m_parts[p];
        for (std::size_t i = 0; i < k; ++i)
            writer.Copy(part, i);
        for (int i = 0; i < nNew; ++i)
            FoldEntry(writer, m_store, first + i);
        for (std::size_t i = k + static_cast<std::size_t>(nOld); i < part.size(); ++i)
            writer.Copy(part, i);
    } else {
        for (int i = 0; i < nNew; ++i)
            FoldEntry(writer, m_store, first + i);
    }
    // An emptied part writes none and so vanishes; a full one may come back as two.
    writer.Close();
    if (p < m_parts.size())
        m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(p));
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(p),
                   std::make_move_iterator(rewritten.begin()),
                   std::make_move_iterator(rewritten.end()));
}

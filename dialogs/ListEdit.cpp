/*
 * Carries one list change as a value: it is built, applied to the store and turned into its
 * opposite. Inserted, Removing and Modified copy entries out of the store, so Removing has to run
 * while they still stand there, and the other two after the store has changed. ApplyTo leaves the
 * change as it is, while Invert rewrites it in place; inverting twice gives the first change back.
 */
#include "dialogs/ListEdit.h"
#include "store/UrlStore.h"

CListEdit::CListEdit(Kind kind, std::vector<int> positions)
    : m_kind(kind), m_positions(std::move(positions)) {}

// The entries are copies, which own their texts: the list's own may be views into the file
// it was read from, which a reload frees.
CListEdit CListEdit::Inserted(const CUrlStore& store, std::vector<int> positions) {
    CListEdit edit(Insert, std::move(positions));
    edit.m_entries.reserve(edit.m_positions.size());
    for (const int p : edit.m_positions)
        edit.m_entries.emplace_back(p, CUrlEntry(store.TitleAt(p), store.UrlAt(p)));
    return edit;
}

CListEdit CListEdit::Removing(const CUrlStore& store, std::vector<int> positions) {
    CListEdit edit = Inserted(store, std::move(positions));
    edit.m_kind = Remove;
    return edit;
}

CListEdit CListEdit::Modified(const CUrlStore& store, int pos, CUrlEntry before) {
    CListEdit edit = Inserted(store, {pos});
    edit.m_kind = Modify;
    // Goes second, behind the new texts: ApplyTo writes entry 0 only, so the swap in Invert
    // decides which texts are put back.
    edit.m_entries.emplace_back(pos, std::move(before));
    return edit;
}

CListEdit CListEdit::Moved(std::vector<int> positions, int delta) {
    CListEdit edit(Move, std::move(positions));
    edit.m_nDelta = delta;
    return edit;
}

void CListEdit::ApplyTo(CUrlStore& store) const {
    switch (m_kind) {
    case Insert:
        store.InsertEntries(m_entries);
        break;
    case Remove:
        store.DeleteEntries(m_positions);
        break;
    case Modify:
        store.Modify(m_entries[0].second.GetTitle(), m_entries[0].second.GetUrl(), m_positions[0]);
        break;
    case Move:
        store.MoveEntries(m_positions, m_nDelta);
        break;
    }
}

void CListEdit::Invert() {
    switch (m_kind) {
    case Insert:
        m_kind = Remove;
        break;
    case Remove:
        m_kind = Insert;
        break;
    case Modify:
        std::swap(m_entries[0], m_entries[1]);
        break;
    case Move:
        // Taken before the sign turns, as PositionsAfter adds the old delta: positions 3, 4 moved
        // by -2 become 1, 2 moved by 2.
        m_positions = PositionsAfter();
        m_nDelta = -m_nDelta;
        break;
    }
}

std::vector<int> CListEdit::PositionsAfter() const {
    if (m_kind == Remove)
        return {};
    std::vector<int> positions = m_positions;
    // The delta stays 0 for an insertion or a modification, whose positions come back unchanged.
    for (int& p : positions)
        p += m_nDelta;
    return positions;
}

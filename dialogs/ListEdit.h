#pragma once

#include "store/UrlEntry.h"

#include <utility>
#include <vector>

class CUrlStore;

// One change the list editor made to the list: entries inserted, removed, modified or moved
// together. It keeps the entries it touched, never the rest of the list, so that it can be
// turned into the change that undoes it, and back.
class CListEdit {
public:
    enum Kind { Insert, Remove, Modify, Move };

    // Entries at positions (ascending), just inserted, or about to go.
    static CListEdit Inserted(const CUrlStore& store, std::vector<int> positions);
    static CListEdit Removing(const CUrlStore& store, std::vector<int> positions);
    // Entry pos, just given its texts; before is what it held.
    static CListEdit Modified(const CUrlStore& store, int pos, CUrlEntry before);
    // The entries at positions (ascending), just moved delta places together.
    static CListEdit Moved(std::vector<int> positions, int delta);

    void ApplyTo(CUrlStore& store) const;
    void Invert(); // becomes the change that undoes it

    Kind GetKind() const { return m_kind; }
    // The positions before the change: the entries removed, modified or moved, or where the
    // entries inserted land.
    const std::vector<int>& Positions() const { return m_positions; }
    int Delta() const { return m_nDelta; }
    // Where the entries it touched stand once it is made (none for a removal), ascending.
    std::vector<int> PositionsAfter() const;

private:
    CListEdit(Kind kind, std::vector<int> positions);

    Kind m_kind;
    std::vector<int> m_positions;
    // Insert, Remove: the entries by position; Modify: the entry given, then the one it held.
    std::vector<std::pair<int, CUrlEntry>> m_entries;
    int m_nDelta = 0; // Move
};

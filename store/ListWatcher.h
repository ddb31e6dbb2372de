#pragma once

// What one change of a store's list did.
struct CListChange {
    enum Kind { Replaced, Inserted, Modified, Removed, Swapped };
    Kind m_kind = Replaced;
    int m_nPos = 0;   // the entry inserted, modified or removed, or the first of two swapped
    int m_nOther = 0; // the second of two swapped
};

// Told of every change of a store's list in the step that makes it, as the store's own
// indexes are: before it, so that nothing still reads the entries about to change, and after.
class CListWatcher {
public:
    virtual void ListChanging() = 0;
    virtual void ListChanged(const CListChange& change) = 0;

protected:
    ~CListWatcher() = default;
};

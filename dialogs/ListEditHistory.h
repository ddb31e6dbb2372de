#pragma once

#include "dialogs/ListEdit.h"

#include <cstddef>
#include <vector>

// The list editor's changes since it opened, each one step to undo and to do again. A new
// change drops the steps undone before it.
class CListEditHistory {
public:
    void Record(CListEdit done);
    // The change that undoes the last step done, or does the first step undone again, for the
    // caller to apply; null when there is none.
    const CListEdit* Undo();
    const CListEdit* Redo();
    void Clear(); // the list was read again: the steps no longer fit it

private:
    std::vector<CListEdit> m_steps; // those done, then those undone, in turn each one's undoing
    std::size_t m_nDone = 0;
};

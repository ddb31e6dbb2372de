#include "dialogs/ListEditHistory.h"

void CListEditHistory::Record(CListEdit done) {
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_nDone), m_steps.end());
    m_steps.push_back(std::move(done));
    ++m_nDone;
}

// A step undone is kept as its undoing, and turned back when it is done again: its entries
// are never copied.
const CListEdit* CListEditHistory::Undo() {
    if (m_nDone == 0)
        return nullptr;
    CListEdit& step = m_steps[--m_nDone];
    step.Invert();
    return &step;
}

const CListEdit* CListEditHistory::Redo() {
    if (m_nDone == m_steps.size())
        return nullptr;
    CListEdit& step = m_steps[m_nDone++];
    step.Invert();
    return &step;
}

void CListEditHistory::Clear() {
    m_steps.clear();
    m_nDone = 0;
}

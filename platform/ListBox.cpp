/*
 * Carries out the calls of CListBox on a QListView, whose lines lie in a model from NewListLines.
 * Each call first casts m_pWidget to the list; without one it does nothing or returns -1, 0 or an
 * empty text. Calls that change the lines or the selection block the view's signals until they
 * return, while the model and the selection model go on signalling, so that the view keeps up.
 * EndKeys blocks nothing, as it acts for the user.
 */
#include "platform/ListBox.h"
#include "platform/ListLines.h"
#include "platform/Wnd.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>

// Changes made here raise no LBN_SELCHANGE: the list's signals are blocked meanwhile. Its
// lines are read through ListLines, from the list's own texts or from its owner's.

namespace {

// QListView lays out every line again whenever one changes, in case its size did; every line
// here has the same height, so a changed text only repaints its lines. On a list of a million
// lines that is the difference between an instant and tens of milliseconds for each move.
class ListBoxView : public QListView {
protected:
    // Passes over QListView's override, which would lay out the lines, straight to the base class,
    // which repaints.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    }
};

class EndKeys : public QObject {
public:
    // The list is also the parent, so the filter is deleted with it.
    explicit EndKeys(QAbstractItemView* list) : QObject(list), m_list(list) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once a line is selected, the list handles the keys itself.
        if (event->type() != QEvent::KeyPress || m_list->selectionModel()->hasSelection())
            return false;
        const int nLines = m_list->model()->rowCount(m_list->rootIndex());
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys of the numeric keypad carry KeypadModifier and count as plain ones; with Shift,
        // Ctrl or Alt the key goes on to the list.
        if (nLines == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        int row = -1;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Home)
            row = 0;
        else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_End)
            row = nLines - 1;
        if (row < 0)
            return false;
        // The user's choice: it raises LBN_SELCHANGE.
        m_list->selectionModel()->setCurrentIndex(
            m_list->model()->index(row, 0, m_list->rootIndex()),
            QItemSelectionModel::ClearAndSelect);
        return true;
    }

private:
    QAbstractItemView* m_list;
};

QListView* List(QWidget* widget) {
    return qobject_cast<QListView*>(widget);
}

// Qt keeps the current line apart from the selection: clearing the selection alone would leave a
// current line behind.
void SelectNone(QListView* list) {
    list->selectionModel()->clearCurrentIndex();
    list->selectionModel()->clearSelection();
}

// False for a null list as well, so callers that use it need no null check of their own.
bool IsLine(QListView* list, int nIndex) {
    return list && nIndex >= 0 && nIndex < list->model()->rowCount();
}

} // namespace

QListView* NewListBoxView() {
    auto* list = new ListBoxView;
    list->setModel(NewListLines(list));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new EndKeys(list);
    return list;
}

int CListBox::GetCount() const {
    auto* list = List(m_pWidget);
    return list ? list->model()->rowCount() : 0;
}

int CListBox::GetCurSel() const {
    auto* list = List(m_pWidget);
    if (!list)
        return -1;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// An index that is no line, such as -1, leaves nothing selected.
void CListBox::SetCurSel(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    if (IsLine(list, nIndex))
        list->selectionModel()->setCurrentIndex(list->model()->index(nIndex, 0),
                                                QItemSelectionModel::ClearAndSelect);
    else
        SelectNone(list);
}

void CListBox::GetText(int nIndex, CString& text) const {
    auto* list = List(m_pWidget);
    if (IsLine(list, nIndex))
        text = CString(LineText(list->model(), nIndex));
    else
        text.Empty();
}

void CListBox::SetText(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    if (!IsLine(list, nIndex))
        return;
    const QSignalBlocker blocker(list);
    SetOwnLine(list->model(), nIndex, text);
}

// A negative index appends: with three lines, -1 and 3 both insert at 3, and 4 is refused. The
// result is also -1 while the lines are the owner's, as InsertOwnLines then inserts nothing.
int CListBox::InsertString(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    if (!list || nIndex > GetCount())
        return -1;
    const QSignalBlocker blocker(list);
    const int index = nIndex < 0 ? GetCount() : nIndex;
    if (!InsertOwnLines(list->model(), index, 1, [&](int) { return std::string_view(text.str()); }))
        return -1;
    return index;
}

int CListBox::DeleteString(int nIndex) {
    auto* list = List(m_pWidget);
    if (!IsLine(list, nIndex))
        return -1;
    const QSignalBlocker blocker(list);
    // Read before the removal, after which the selection may lie on another line.
    const bool wasSelected = GetCurSel() == nIndex;
    list->model()->removeRow(nIndex);
    // Qt would move the selection to a neighbour; a deleted selection leaves none.
    if (wasSelected)
        SelectNone(list);
    return GetCount();
}

// Only the lines go: after SetCount the source is still the owner's, so InsertString goes on
// returning -1.
void CListBox::ResetContent() {
    if (auto* list = List(m_pWidget)) {
        const QSignalBlocker blocker(list);
        list->model()->removeRows(0, GetCount());
    }
}

// This resets the model, which drops the selection as well.
void CListBox::SetCount(int nCount, TextSource textAt) {
    if (auto* list = List(m_pWidget)) {
        const QSignalBlocker blocker(list);
        ShowOwnersLines(list->model(), nCount, std::move(textAt));
    }
}

void CListBox::LinesChanged(int nFirst, int nLast) {
    auto* list = List(m_pWidget);
    // Both ends must be existing lines, nLast included: with three lines, 0 to 2 is the widest
    // range.
    if (!IsLine(list, nFirst) || !IsLine(list, nLast) || nFirst > nLast)
        return;
    const QSignalBlocker blocker(list);
    OwnersLinesChanged(list->model(), nFirst, nLast);
}

void CListBox::LinesInserted(int nIndex, int nCount) {
    auto* list = List(m_pWidget);
    // The count is still the one before the insertion, so nIndex may equal it for lines added at
    // the end.
    if (!list || nIndex < 0 || nIndex > GetCount() || nCount <= 0)
        return;
    const QSignalBlocker blocker(list);
    OwnersLinesInserted(list->model(), nIndex, nCount);
}

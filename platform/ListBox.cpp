#include "platform/ListBox.h"
#include "platform/TextItems.h"
#include "platform/Wnd.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>

// Changes made here raise no LBN_SELCHANGE: the list's signals are blocked meanwhile. Its
// lines are the list's own texts (TextItems), not a widget item each.

namespace {

QListView* List(QWidget* widget) {
    return qobject_cast<QListView*>(widget);
}

void SelectNone(QListView* list) {
    list->selectionModel()->clearCurrentIndex();
    list->selectionModel()->clearSelection();
}

class EndKeys : public QObject {
public:
    explicit EndKeys(QAbstractItemView* list) : QObject(list), m_list(list) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || m_list->selectionModel()->hasSelection())
            return false;
        const int nLines = m_list->model()->rowCount(m_list->rootIndex());
        const auto* key = static_cast<QKeyEvent*>(event);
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

} // namespace

void SelectEndsByKey(QAbstractItemView* list) {
    new EndKeys(list);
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

void CListBox::SetCurSel(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    if (nIndex >= 0 && nIndex < GetCount())
        list->selectionModel()->setCurrentIndex(list->model()->index(nIndex, 0),
                                                QItemSelectionModel::ClearAndSelect);
    else
        SelectNone(list);
}

void CListBox::GetText(int nIndex, CString& text) const {
    auto* list = List(m_pWidget);
    if (!list || nIndex < 0 || nIndex >= GetCount()) {
        text.Empty();
        return;
    }
    text = TextItem(list->model(), nIndex);
}

void CListBox::SetText(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    if (!list || nIndex < 0 || nIndex >= GetCount())
        return;
    const QSignalBlocker blocker(list);
    SetTextItem(list->model(), nIndex, text);
}

int CListBox::InsertString(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    if (!list || nIndex > GetCount())
        return -1;
    const QSignalBlocker blocker(list);
    const int index = nIndex < 0 ? GetCount() : nIndex;
    InsertTextItems(list->model(), index, 1, [&](int) -> const CString& { return text; });
    return index;
}

void CListBox::AddStrings(int nCount, const TextSource& textAt) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    InsertTextItems(list->model(), GetCount(), nCount, textAt);
}

int CListBox::DeleteString(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list || nIndex < 0 || nIndex >= GetCount())
        return -1;
    const QSignalBlocker blocker(list);
    const bool wasSelected = GetCurSel() == nIndex;
    list->model()->removeRow(nIndex);
    // Qt would move the selection to a neighbour; a deleted selection leaves none.
    if (wasSelected)
        SelectNone(list);
    return GetCount();
}

void CListBox::ResetContent() {
    if (auto* list = List(m_pWidget)) {
        const QSignalBlocker blocker(list);
        list->model()->removeRows(0, GetCount());
    }
}

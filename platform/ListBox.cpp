#include "platform/ListBox.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"
#include "platform/Wnd.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>

// Changes made here raise no LBN_SELCHANGE: the list's signals are blocked meanwhile.

namespace {

QListWidget* List(QWidget* widget) {
    return qobject_cast<QListWidget*>(widget);
}

void SelectNone(QListWidget* list) {
    list->setCurrentRow(-1);
    list->clearSelection();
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
    return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
    auto* list = List(m_pWidget);
    if (!list)
        return -1;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void CListBox::SetCurSel(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    if (nIndex >= 0 && nIndex < list->count())
        list->setCurrentRow(nIndex);
    else
        SelectNone(list);
}

void CListBox::GetText(int nIndex, CString& text) const {
    auto* list = List(m_pWidget);
    QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    if (!item) {
        text.Empty();
        return;
    }
    text = ItemText(item->data(kItemBytesRole), item->text());
}

void CListBox::SetText(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    if (!item)
        return;
    const QSignalBlocker blocker(list);
    item->setText(ToQString(text));
    item->setData(kItemBytesRole, ItemBytes(text, item->text()));
}

int CListBox::InsertString(int nIndex, const CString& text) {
    auto* list = List(m_pWidget);
    if (!list || nIndex > list->count())
        return -1;
    const QSignalBlocker blocker(list);
    const int index = nIndex < 0 ? list->count() : nIndex;
    auto* item = new QListWidgetItem(ToQString(text));
    item->setData(kItemBytesRole, ItemBytes(text, item->text()));
    list->insertItem(index, item);
    return index;
}

void CListBox::AddStrings(int nCount, const TextSource& textAt) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    QStringList shown;
    shown.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        shown.append(ToQString(textAt(i)));
    const int first = list->count();
    list->addItems(shown);
    for (int i = 0; i < nCount; ++i) {
        if (QVariant bytes = ItemBytes(textAt(i), shown[i]); bytes.isValid())
            list->item(first + i)->setData(kItemBytesRole, bytes);
    }
}

int CListBox::DeleteString(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list || nIndex < 0 || nIndex >= list->count())
        return -1;
    const QSignalBlocker blocker(list);
    const bool wasSelected = GetCurSel() == nIndex;
    delete list->takeItem(nIndex);
    // Qt would move the selection to a neighbour; a deleted selection leaves none.
    if (wasSelected)
        SelectNone(list);
    return list->count();
}

void CListBox::ResetContent() {
    if (auto* list = List(m_pWidget)) {
        const QSignalBlocker blocker(list);
        list->clear();
    }
}

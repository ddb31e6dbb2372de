/*
 * Runs a check list box on a QListWidget, whose items hold the texts, ticks and enabled states;
 * nothing is cached here. Each method finds the list, and where needed the line, through two
 * checked helpers, so a missing widget or a bad index does nothing or gives a default result.
 */
#include "platform/CheckListBox.h"
#include "platform/TextConvert.h"
#include "platform/Wnd.h"

#include <QListWidget>

namespace {

// Null for a null widget as well as for one of another class.
QListWidget* List(QWidget* widget) {
    return qobject_cast<QListWidget*>(widget);
}

QListWidgetItem* Line(QWidget* widget, int nIndex) {
    QListWidget* list = List(widget);
    return list && nIndex >= 0 && nIndex < list->count() ? list->item(nIndex) : nullptr;
}

} // namespace

QListWidget* NewCheckListView() {
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

int CCheckListBox::GetCount() const {
    QListWidget* list = List(m_pWidget);
    return list ? list->count() : 0;
}

int CCheckListBox::AddString(const CString& text) {
    QListWidget* list = List(m_pWidget);
    if (!list)
        return -1;
    // Given the list as parent, the item appends itself and belongs to the list.
    auto* line = new QListWidgetItem(ToQString(text), list);
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    line->setCheckState(Qt::Unchecked);
    // The first line is current, so that Space ticks it as soon as the list has the focus.
    if (list->count() == 1)
        list->setCurrentItem(line);
    // The new line is the last, so its index is the count less one.
    return list->count() - 1;
}

int CCheckListBox::GetCheck(int nIndex) const {
    const QListWidgetItem* line = Line(m_pWidget, nIndex);
    // An index out of range reads as unticked.
    return line && line->checkState() == Qt::Checked ? 1 : 0;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    if (QListWidgetItem* line = Line(m_pWidget, nIndex))
        line->setCheckState(nCheck ? Qt::Checked : Qt::Unchecked);
}

void CCheckListBox::Enable(int nIndex, bool bEnabled) {
    // Only the enabled bit changes, so a disabled line keeps its tick and GetCheck still reports
    // it.
    if (QListWidgetItem* line = Line(m_pWidget, nIndex))
        line->setFlags(bEnabled ? line->flags() | Qt::ItemIsEnabled
                                : line->flags() & ~Qt::ItemIsEnabled);
}

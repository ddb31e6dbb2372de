#include "platform/ListBox.h"
#include "platform/ListLines.h"
#include "platform/Wnd.h"

#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

// Changes made here raise no LBN_SELCHANGE: the list's signals are blocked meanwhile. Its
// lines are read through ListLines, from the list's own texts or from its owner's.

namespace {

class ListBoxView : public QListView {
public:
    // Where Shift extends the selection from: the line last clicked or gone to without Shift,
    // or the first line of a selection the program made.
    void SetAnchor(const QModelIndex& line) { m_anchor = line; }

protected:
    // QListView lays out every line again whenever one changes, in case its size did; every
    // line here has the same height, so a changed text only repaints its lines. On a list of a
    // million lines that is the difference between an instant and tens of milliseconds for
    // each move.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const std::optional<CursorAction> movement = Movement(event->key());
        if (!movement || (modifiers & ~Qt::ShiftModifier) != Qt::NoModifier) {
            QListView::keyPressEvent(event);
            return;
        }
        if (!selectionModel()->hasSelection() && SelectEnd(event->key()))
            return;
        if (modifiers == Qt::ShiftModifier && selectionMode() == ExtendedSelection) {
            ExtendTo(moveCursor(*movement, modifiers));
            return;
        }
        QListView::keyPressEvent(event);
        m_anchor = currentIndex();
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex line = indexAt(event->position().toPoint());
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (selectionMode() == ExtendedSelection && event->button() == Qt::LeftButton &&
            line.isValid() && modifiers == Qt::ShiftModifier) {
            ExtendTo(line);
            return;
        }
        QListView::mousePressEvent(event);
        if (line.isValid())
            m_anchor = line;
    }

private:
    static std::optional<CursorAction> Movement(int key) {
        switch (key) {
        case Qt::Key_Up:
            return MoveUp;
        case Qt::Key_Down:
            return MoveDown;
        case Qt::Key_PageUp:
            return MovePageUp;
        case Qt::Key_PageDown:
            return MovePageDown;
        case Qt::Key_Home:
            return MoveHome;
        case Qt::Key_End:
            return MoveEnd;
        default:
            return std::nullopt;
        }
    }

    // With no line selected the arrows and Home and End start from an end of the list.
    bool SelectEnd(int key) {
        const int nLines = model()->rowCount(rootIndex());
        int row = -1;
        if (key == Qt::Key_Down || key == Qt::Key_Home)
            row = 0;
        else if (key == Qt::Key_Up || key == Qt::Key_End)
            row = nLines - 1;
        if (nLines == 0 || row < 0)
            return false;
        // The user's choice: it raises LBN_SELCHANGE.
        m_anchor = model()->index(row, 0, rootIndex());
        selectionModel()->setCurrentIndex(m_anchor, QItemSelectionModel::ClearAndSelect);
        return true;
    }

    // The lines from the anchor to line alone are selected, line the current one: the user's
    // choice, which raises LBN_SELCHANGE.
    void ExtendTo(const QModelIndex& line) {
        if (!line.isValid())
            return;
        if (!m_anchor.isValid())
            m_anchor = line;
        const QModelIndex anchor = m_anchor;
        const bool bDown = anchor.row() <= line.row();
        selectionModel()->setCurrentIndex(line, QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(bDown ? anchor : line, bDown ? line : anchor),
                                 QItemSelectionModel::ClearAndSelect);
    }

    QPersistentModelIndex m_anchor;
};

ListBoxView* List(QWidget* widget) {
    return dynamic_cast<ListBoxView*>(widget);
}

void SelectNone(ListBoxView* list) {
    list->selectionModel()->clearCurrentIndex();
    list->selectionModel()->clearSelection();
    list->SetAnchor({});
}

// False for a null list as well, so callers that use it need no null check of their own.
bool IsLine(QListView* list, int nIndex) {
    return list && nIndex >= 0 && nIndex < list->model()->rowCount();
}

} // namespace

QListView* NewListBoxView(bool bExtended) {
    auto* list = new ListBoxView;
    list->setModel(NewListLines(list));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(bExtended ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

int CListBox::GetCount() const {
    auto* list = List(m_pWidget);
    return list ? list->model()->rowCount() : 0;
}

int CListBox::GetCurSel() const {
    const std::vector<int> lines = GetSelItems();
    return lines.size() == 1 ? lines.front() : -1;
}

void CListBox::SetCurSel(int nIndex) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    SelectNone(list);
    if (!IsLine(list, nIndex))
        return;
    const QModelIndex line = list->model()->index(nIndex, 0);
    list->selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    list->SetAnchor(line);
}

// Read from the selection's stretches: a million lines selected are not a million indexes.
std::vector<int> CListBox::GetSelItems() const {
    std::vector<int> lines;
    auto* list = List(m_pWidget);
    if (!list)
        return lines;
    for (const QItemSelectionRange& stretch : list->selectionModel()->selection()) {
        for (int row = stretch.top(); row <= stretch.bottom(); ++row)
            lines.push_back(row);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// The current line is the last, so that Shift and a key extend the selection from its first.
void CListBox::SetSelItems(std::span<const int> lines) {
    auto* list = List(m_pWidget);
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    SelectNone(list);
    if (lines.empty())
        return;
    const QAbstractItemModel* model = list->model();
    QItemSelection selection;
    for (size_t first = 0, last = 0; first < lines.size(); first = ++last) {
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1)
            ++last;
        selection.select(model->index(lines[first], 0), model->index(lines[last], 0));
    }
    list->selectionModel()->setCurrentIndex(model->index(lines.back(), 0),
                                            QItemSelectionModel::NoUpdate);
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
    list->scrollTo(model->index(lines.front(), 0));
    list->SetAnchor(model->index(lines.front(), 0));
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
    if (!IsLine(List(m_pWidget), nIndex))
        return -1;
    DeleteLines(nIndex, 1);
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

void CListBox::SetPictures(PictureSource pictureAt, HICON hNone) {
    if (auto* list = List(m_pWidget)) {
        ShowLinePictures(list->model(), std::move(pictureAt), hNone);
        list->viewport()->update();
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

void CListBox::DeleteLines(int nIndex, int nCount) {
    auto* list = List(m_pWidget);
    if (!IsLine(list, nIndex) || nCount <= 0 || nIndex + nCount > GetCount())
        return;
    const QSignalBlocker blocker(list);
    const std::vector<int> selected = GetSelItems();
    const bool bSelectedGo = std::any_of(selected.begin(), selected.end(), [&](int line) {
        return line >= nIndex && line < nIndex + nCount;
    });
    list->model()->removeRows(nIndex, nCount);
    // Qt would move the selection to a neighbour; a deleted selection leaves none.
    if (bSelectedGo)
        SelectNone(list);
}

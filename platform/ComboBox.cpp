#include "platform/ControlText.h"
#include "platform/ListLines.h"
#include "platform/TextConvert.h"
#include "platform/Wnd.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

#include <utility>

// Nothing here raises a notification: CBN_SELCHANGE comes from the user's choice of an item
// and CBN_EDITUPDATE from the user's typing only. The items are read through ListLines, from
// the box's own texts or from its owner's.

namespace {

QComboBox* Combo(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget);
}

// Qt selects the first item put into an empty box, or into a box whose items are all new, and
// shows it in the field; such a change must leave the field as it was, with nothing selected.
template <typename Change> void KeepingTheField(QComboBox* combo, const Change& change) {
    QLineEdit* edit = combo->lineEdit();
    const QString fieldText = edit->text();
    const int cursor = edit->cursorPosition();
    change();
    combo->setCurrentIndex(-1);
    edit->setText(fieldText);
    edit->setCursorPosition(cursor);
}

} // namespace

int CComboBox::GetCount() const {
    auto* combo = Combo(m_pWidget);
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const {
    auto* combo = Combo(m_pWidget);
    return combo ? combo->currentIndex() : -1;
}

void CComboBox::SetCurSel(int nIndex) {
    if (auto* combo = Combo(m_pWidget))
        combo->setCurrentIndex(nIndex < combo->count() ? nIndex : -1);
}

void CComboBox::GetLBText(int nIndex, CString& text) const {
    auto* combo = Combo(m_pWidget);
    if (!combo || nIndex < 0 || nIndex >= combo->count()) {
        text.Empty();
        return;
    }
    text = CString(LineText(combo->model(), nIndex));
}

int CComboBox::InsertString(int nIndex, const CString& text) {
    auto* combo = Combo(m_pWidget);
    if (!combo || nIndex > combo->count())
        return -1;
    const int index = nIndex < 0 ? combo->count() : nIndex;
    bool bInserted = false;
    const auto insert = [&] {
        bInserted = InsertOwnLines(combo->model(), index, 1,
                                   [&](int) { return std::string_view(text.str()); });
    };
    if (combo->count() > 0)
        insert();
    else
        KeepingTheField(combo, insert);
    return bInserted ? index : -1;
}

void CComboBox::SetCount(int nCount, TextSource textAt) {
    if (auto* combo = Combo(m_pWidget))
        KeepingTheField(combo, [&] { ShowOwnersLines(combo->model(), nCount, std::move(textAt)); });
}

void CComboBox::SetPictures(PictureSource pictureAt, HICON hNone) {
    if (auto* combo = Combo(m_pWidget)) {
        const bool bShownBefore = combo->model()->index(0, 0).data(Qt::DecorationRole).isValid();
        const bool bShown = static_cast<bool>(pictureAt);
        ShowLinePictures(combo->model(), std::move(pictureAt), hNone);
        // A picture makes a line taller: laid out again when pictures come or go, once the
        // list is next shown, as laying out a long list takes the window's thread some 20 ms
        // at 1,000,000 lines. A new spacing has a view lay itself out when it is shown.
        auto* view = qobject_cast<QListView*>(combo->view());
        if (bShown != bShownBefore && view)
            view->setSpacing(view->spacing());
        combo->view()->viewport()->update();
        combo->update();
    }
}

void CComboBox::ResetContent() {
    if (auto* combo = Combo(m_pWidget)) {
        combo->clear();
        SetControlText(combo, CString());
    }
}

void CComboBox::SetMinVisible(int nCount) {
    if (auto* combo = Combo(m_pWidget))
        combo->setMaxVisibleItems(nCount);
}

void CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    auto* combo = Combo(m_pWidget);
    if (!combo)
        return;
    QLineEdit* edit = combo->lineEdit();
    if (nStartChar < 0) {
        edit->deselect();
        return;
    }
    // Byte positions of our text to character positions of the field.
    const CString text = GetControlText(combo);
    const auto chars = [&text](int nBytes) {
        return static_cast<int>(ToQString(nBytes < 0 ? text : text.Left(nBytes)).size());
    };
    const int start = chars(nStartChar);
    edit->setSelection(start, chars(nEndChar) - start);
}

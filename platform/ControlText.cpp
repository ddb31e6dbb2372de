/*
 * Reads and writes a control's text so that bytes Qt's strings cannot give back survive the trip.
 * SetControlText leaves two notes on the widget, the bytes and the text shown for them, and
 * GetControlText returns the bytes while the shown text still matches. ItemBytes and ItemText do
 * the same for list items, which keep their bytes under an item role.
 */
#include "platform/ControlText.h"
#include "platform/TextConvert.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace {

// The bytes of the last text set from code, and the text they were shown as.
constexpr char kBytesProperty[] = "qmBytes";
constexpr char kShownProperty[] = "qmShown";

QWidget* TextHolder(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        return combo->lineEdit();
    return control;
}

QString ShownText(const QWidget* holder) {
    if (auto* edit = qobject_cast<const QLineEdit*>(holder))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(holder))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(holder))
        return label->text();
    return holder->windowTitle();
}

} // namespace

// An invalid QVariant means that converting back gives the same bytes, so an ordinary text stores
// nothing extra.
QVariant ItemBytes(const CString& text, const QString& shown) {
    if (FromQString(shown) == text)
        return {};
    return QByteArray(text.GetString(), text.GetLength());
}

CString ItemText(const QVariant& bytes, const QString& shown) {
    if (!bytes.isValid())
        return FromQString(shown);
    const QByteArray array = bytes.toByteArray();
    return CString(array.constData(), static_cast<int>(array.size()));
}

CString GetControlText(const QWidget* control) {
    const QWidget* holder = TextHolder(const_cast<QWidget*>(control));
    const QString shown = ShownText(holder);
    // The match is by text, not by history: a field edited and then typed back gives the stored
    // bytes again.
    if (holder->property(kShownProperty).toString() == shown)
        return ItemText(holder->property(kBytesProperty), shown);
    // A combo box field showing the chosen item: the item's own bytes.
    if (auto* combo = qobject_cast<const QComboBox*>(control);
        combo && combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == shown)
        return ItemText(combo->currentData(kItemBytesRole), shown);
    return FromQString(shown);
}

void SetControlText(QWidget* control, const CString& text) {
    QWidget* holder = TextHolder(control);
    const QString shown = ToQString(text);
    // Both notes come before the setter, because textChanged handlers run inside setText and may
    // call GetControlText. An invalid QVariant removes the property, and with it an earlier text's
    // bytes.
    holder->setProperty(kShownProperty, shown);
    holder->setProperty(kBytesProperty, ItemBytes(text, shown));
    if (auto* edit = qobject_cast<QLineEdit*>(holder)) {
        edit->setText(shown);
        if (edit->isReadOnly())
            edit->setCursorPosition(0); // the start of a long text stays in view
    } else if (auto* button = qobject_cast<QAbstractButton*>(holder)) {
        button->setText(shown);
    } else if (auto* label = qobject_cast<QLabel*>(holder)) {
        label->setText(shown);
    } else {
        holder->setWindowTitle(shown);
    }
}

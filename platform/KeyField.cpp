#include "platform/KeyField.h"
#include "os/Translate.h"
#include "platform/TextConvert.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
           key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R || key == Qt::Key_CapsLock || key == Qt::Key_NumLock ||
           key == Qt::Key_unknown;
}

// Keys that type nothing and move nothing: a key bound from anywhere may be one of them alone.
bool StandsAlone(int key) {
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Pause ||
           key == Qt::Key_Print || key == Qt::Key_ScrollLock ||
           (key >= Qt::Key_Back && key < Qt::Key_unknown);
}

// Its text changes only by a key press or the clear button: it takes no typing, pasting,
// dropping or input method, yet reads as a field to edit, as it is.
class KeyField : public QLineEdit {
public:
    KeyField() {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setAcceptDrops(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        setPlaceholderText(QString::fromUtf8(Tr("なし")));
        setClearButtonEnabled(true);
        for (QToolButton* clear : findChildren<QToolButton*>()) {
            clear->setAccessibleName(QString::fromUtf8(Tr("キーを消す")));
            clear->setToolTip(QString::fromUtf8(Tr("キーを消す")));
        }
    }

protected:
    // A key the field takes is no shortcut of the window meanwhile: Alt+letter is recorded,
    // not an access key.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && Takes(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers modifiers = Modifiers(*event);
        const int key = event->key();
        if (Takes(*event)) {
            setText(QKeySequence(QKeyCombination(modifiers, Qt::Key(key)))
                        .toString(QKeySequence::PortableText));
            return;
        }
        if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            clear();
            return;
        }
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->ignore(); // the dialog's
            return;
        }
        // Letters, digits and the cursor keys alone, and the modifiers themselves: no key.
    }

    // The middle button would paste the selection.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::MiddleButton)
            QLineEdit::mouseReleaseEvent(event);
    }

private:
    static Qt::KeyboardModifiers Modifiers(const QKeyEvent& event) {
        return event.modifiers() & (kChordModifiers | Qt::ShiftModifier);
    }
    static bool Takes(const QKeyEvent& event) {
        const int key = event.key();
        if (IsModifierKey(key))
            return false;
        return (Modifiers(event) & kChordModifiers) || StandsAlone(key);
    }
};

} // namespace

QWidget* NewKeyField() {
    return new KeyField;
}

CString KeyFieldText(const CString& text) {
    const QKeySequence keys = QKeySequence::fromString(ToQString(text), QKeySequence::PortableText);
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return {};
    return FromQString(keys.toString(QKeySequence::PortableText));
}

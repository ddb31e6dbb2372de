/*
 * Shows a modal message box whose buttons and icon are read from separate bit groups of one style
 * number. ButtonsOf yields the buttons and the Escape answer, and that answer also decides whether
 * MessageWindow lets itself be dismissed: 0 stands for no cancel. After the box closes, the
 * clicked button is matched against the same list to give the id returned.
 */
#include "platform/MessageBox.h"
#include "os/Translate.h"
#include "platform/Dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

constexpr unsigned kButtonsMask = 0xf;
constexpr unsigned kIconMask = 0xf0;

// A message box that may refuse Escape and the close box, as Yes and No has no cancel.
class MessageWindow : public QMessageBox {
public:
    MessageWindow(QWidget* pParent, bool bCanEscape)
        : QMessageBox(pParent), m_bCanEscape(bCanEscape) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Qt would take a lone No button as the escape button, so without this Escape would answer
        // No.
        if (!m_bCanEscape && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!m_bCanEscape) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_bCanEscape;
};

struct Answer {
    QMessageBox::StandardButton button;
    const char* text;
    int nID;
};

// The buttons of a style, the first being the default, and the answer of Escape.
std::pair<std::vector<Answer>, int> ButtonsOf(unsigned nType) {
    switch (nType & kButtonsMask) {
    case MB_OKCANCEL:
        return {{{QMessageBox::Ok, "OK", IDOK}, {QMessageBox::Cancel, N_("キャンセル"), IDCANCEL}},
                IDCANCEL};
    case MB_YESNO:
        return {
            {{QMessageBox::Yes, N_("はい(&Y)"), IDYES}, {QMessageBox::No, N_("いいえ(&N)"), IDNO}},
            0};
    // A button value with no case above gets a lone OK, so the list is not empty when
    // ShowMessageBox takes its front().
    default:
        return {{{QMessageBox::Ok, "OK", IDOK}}, IDOK};
    }
}

QMessageBox::Icon IconOf(unsigned nType) {
    switch (nType & kIconMask) {
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int ShowMessageBox(QWidget* pParent, const QString& text, const QString& caption, unsigned nType) {
    const auto [answers, nEscapeID] = ButtonsOf(nType);
    MessageWindow box(pParent ? pParent : QApplication::activeModalWidget(), nEscapeID != 0);
    box.setWindowTitle(caption);
    // Qt's default guesses the format, which could render a text that holds tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(IconOf(nType));
    for (const Answer& answer : answers)
        box.addButton(answer.button)->setText(QString::fromUtf8(Tr(answer.text)));
    box.setDefaultButton(answers.front().button);
    box.exec();
    // button() gives back the object addButton made for that standard button, so comparing
    // pointers is enough.
    for (const Answer& answer : answers) {
        if (box.clickedButton() == box.button(answer.button))
            return answer.nID;
    }
    return nEscapeID ? nEscapeID : IDNO;
}

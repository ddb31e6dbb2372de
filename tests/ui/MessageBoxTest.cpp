// Message boxes: the texts, icons and buttons asked for, and the answers they give.

#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"
#include "tests/ui/driver/UiDriver.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// One row of the table below: the style passed to MessageBox, what the box must then show, and the
// ID it must return. The act must leave the box closed, since MessageBox does not return before
// that.
struct BoxCase {
    const char* name;
    unsigned nType;
    QMessageBox::Icon icon;
    // Listed in sorted order, because the test sorts the shown texts before it compares them.
    QStringList buttons;
    std::function<void(QWidget*)> act;
    int nAnswer;
};

class MessageBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTest, ShowsWhatWasAskedAndReturnsTheAnswer) {
    const BoxCase& c = GetParam();
    CProbeDlg dlg(IDD_ENTRY_DIALOG);
    // The percent signs would change if the text were taken as a format string, and the tag would
    // vanish if it were read as rich text.
    const CString text = "100% %s %d\nタイトル：<b>x</b>";
    UiScript()
        .then([&](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "確認");
            EXPECT_EQ(messageText(box), "100% %s %d\nタイトル：<b>x</b>");
            auto* message = qobject_cast<QMessageBox*>(box);
            EXPECT_EQ(message->textFormat(), Qt::PlainText);
            EXPECT_EQ(message->icon(), c.icon);
            QStringList buttons;
            for (QAbstractButton* button : message->buttons())
                buttons << button->text();
            // Sorting frees the check from the order in which Qt returns the buttons, which can
            // differ from the order they were added in.
            buttons.sort();
            EXPECT_EQ(buttons, c.buttons);
            // Comes last, as the box may be gone afterwards.
            c.act(box);
        })
        .run([&] { EXPECT_EQ(dlg.MessageBox(text, "確認", c.nType), c.nAnswer); });
}

const auto kEscape = [](QWidget* box) { pressKey(box, Qt::Key_Escape); };
const auto kClose = [](QWidget* box) { box->close(); };
// The ID is captured by value, since the returned function runs long after this call has ended.
const auto Answer = [](int nID) { return [nID](QWidget* box) { answer(box, nID); }; };
const auto AccessKey = [](Qt::Key key) {
    return [key](QWidget* box) { pressKey(box, key, Qt::AltModifier); };
};
// Escape and the close box do nothing on Yes and No; then the user answers.
const auto EscapeThenAnswer = [](int nID) {
    return [nID](QWidget* box) {
        pressKey(box, Qt::Key_Escape);
        box->close();
        // Checked before the answer, so that a box closed by Escape or close() is noticed here.
        EXPECT_TRUE(box->isVisible());
        answer(box, nID);
    };
};

const QStringList kOk{"OK"};
const QStringList kOkCancel{"OK", "キャンセル"};
// QString sorts by code unit, so い (U+3044) comes before は (U+306F), and "OK" before the katakana
// of キャンセル.
const QStringList kYesNo{"いいえ(&N)", "はい(&Y)"};

// Each row's name ends its test's name, as in
// Styles/MessageBoxTest.ShowsWhatWasAskedAndReturnsTheAnswer/YesNoAltY, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxTest,
    testing::Values(
        BoxCase{"OkInformation", MB_OK | MB_ICONINFORMATION, QMessageBox::Information, kOk,
                Answer(IDOK), IDOK},
        BoxCase{"OkEscape", MB_OK, QMessageBox::NoIcon, kOk, kEscape, IDOK},
        BoxCase{"OkCancelOk", MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Warning, kOkCancel,
                Answer(IDOK), IDOK},
        BoxCase{"OkCancelCancel", MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Warning, kOkCancel,
                Answer(IDCANCEL), IDCANCEL},
        BoxCase{"OkCancelEscape", MB_OKCANCEL, QMessageBox::NoIcon, kOkCancel, kEscape, IDCANCEL},
        BoxCase{"OkCancelCloseBox", MB_OKCANCEL, QMessageBox::NoIcon, kOkCancel, kClose, IDCANCEL},
        BoxCase{"YesNoYes", MB_YESNO | MB_ICONWARNING, QMessageBox::Warning, kYesNo, Answer(IDYES),
                IDYES},
        BoxCase{"YesNoNo", MB_YESNO, QMessageBox::NoIcon, kYesNo, Answer(IDNO), IDNO},
        BoxCase{"YesNoAltY", MB_YESNO, QMessageBox::NoIcon, kYesNo, AccessKey(Qt::Key_Y), IDYES},
        BoxCase{"YesNoAltN", MB_YESNO, QMessageBox::NoIcon, kYesNo, AccessKey(Qt::Key_N), IDNO},
        BoxCase{"YesNoHasNoCancel", MB_YESNO, QMessageBox::NoIcon, kYesNo, EscapeThenAnswer(IDYES),
                IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

// MB_YESNO names no default button, so Enter must fall to Yes. A plain TEST can share the suite
// name because the table's tests run under Styles/MessageBoxTest.
TEST(MessageBoxTest, EnterAnswersTheFirstButton) {
    CProbeDlg dlg(IDD_ENTRY_DIALOG);
    UiScript().then([](QWidget* box) { pressKey(box, Qt::Key_Return); }).run([&] {
        EXPECT_EQ(dlg.MessageBox("?", "確認", MB_YESNO), IDYES);
    });
}

} // namespace

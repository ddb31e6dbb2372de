// The script driver itself: windows without a step, steps without a window, nested windows.

#include "tests/ui/driver/UiDriver.h"
#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"

#include <QApplication>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(UiDriverTest, AWindowNoStepExpectsFailsAndIsClosed) {
    CProbeDlg dlg(IDD_SETTINGS_DIALOG);
    int nResult = 0;
    // EXPECT_NONFATAL_FAILURE passes only if the script raises exactly one non-fatal failure
    // containing this text, so the failure reported by run() is what the test wants.
    EXPECT_NONFATAL_FAILURE(UiScript().run([&] { nResult = dlg.DoModal(); }),
                            "A window that no step expects: QDialog \"設定\"");
    // DoModal() can return at all because the driver ended the dialog with QDialog::Rejected,
    // which has to arrive here as IDCANCEL.
    EXPECT_EQ(nResult, IDCANCEL);
}

// Closing it must not run the dialog's own Cancel: a question asked there would wait for an
// answer that no step gives.
TEST(UiDriverTest, AnUnexpectedWindowIsClosedAtOnceWithoutItsCancel) {
    class CAskingDlg : public CProbeDlg {
    public:
        CAskingDlg() : CProbeDlg(IDD_LIST_EDIT_DIALOG) {}

    protected:
        void OnCancel() override {
            MessageBox("保存しますか？", "確認", MB_YESNO);
            CProbeDlg::OnCancel();
        }
    } dlg;
    EXPECT_NONFATAL_FAILURE(UiScript().run([&] { dlg.DoModal(); }),
                            "A window that no step expects: QDialog \"リスト編集\"");
    EXPECT_EQ(dlg.m_nCancel, 0);
}

TEST(UiDriverTest, AStepThatNeverGetsAWindowFails) {
    // The body opens nothing and returns at once, so run() ends with 0 of its 1 steps taken.
    EXPECT_NONFATAL_FAILURE(UiScript().then([](QWidget*) {}).run([] {}),
                            "1 step(s) never got a window");
}

TEST(UiDriverTest, NestedWindowsTakeTheNextStepsAndAnOpenWindowTheOneAfter) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_ADD, BN_CLICKED);
    int nAnswer = 0;
    // The box opens inside the click's own handler, so DoModal() of the dialog is still waiting
    // underneath it.
    dlg.m_onClicked = [&] { nAnswer = dlg.MessageBox("?", "確認", MB_YESNO); };
    std::vector<std::string> order;
    UiScript()
        .then([&](QWidget* w) {
            order.push_back("dialog");
            // This click does not return until the box is answered. The second step therefore runs
            // inside the first, and "box" is recorded before "dialog again".
            click(control(w, IDC_ADD));
            order.push_back("dialog again");
        })
        .then([&](QWidget* box) {
            order.push_back("box");
            answer(box, IDNO);
        })
        .then([&](QWidget* w) {
            // The first step has returned by now and the dialog is still open, so the poll hands
            // it the third step.
            order.push_back("still open");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(order, (std::vector<std::string>{"dialog", "box", "dialog again", "still open"}));
    EXPECT_EQ(nAnswer, IDNO);
}

TEST(UiDriverTest, TypesAsciiAsKeysAndJapaneseAsAnInputMethod) {
    CProbeDlg dlg(IDD_ENTRY_DIALOG);
    dlg.Listen(IDC_ENTRY_TITLE, EN_CHANGE);
    UiScript()
        .then([](QWidget* w) {
            // Goes in as the keys a and b, one composed run of three characters, then the keys c,
            // blank and d.
            typeText(control(w, IDC_ENTRY_TITLE), "ab日本語c d");
            EXPECT_EQ(textOf(control(w, IDC_ENTRY_TITLE)), "ab日本語c d");
            pressKey(control(w, IDC_ENTRY_TITLE), Qt::Key_Backspace);
            EXPECT_EQ(textOf(control(w, IDC_ENTRY_TITLE)), "ab日本語c ");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(dlg.m_events.size(), 7u); // a, b, the committed run, c, blank, d, Backspace
}

} // namespace

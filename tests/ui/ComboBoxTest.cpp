// Combo boxes: their operations from code, and which changes notify.

#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"
#include "tests/ui/driver/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// Neither 0xff nor 0xfe can occur in UTF-8, and 0x80 cannot stand alone, so a round trip through a
// plain UTF-8 decode would lose these bytes. The length is passed explicitly.
const CString kNotUtf8("\xff\xfe\x80", 3);

// Returns an item's text by value for use inside an expectation. The string starts empty, and an
// index with no item is expected to leave an empty result.
CString LBText(CComboBox* combo, int nIndex) {
    CString text;
    combo->GetLBText(nIndex, text);
    return text;
}

// An index of -1 appends, and the return value is the place the item took. With "b" in the box,
// inserting "a" at 0 moves "b" to 1, so the next append returns 2. Equal texts are kept as
// separate items, and index 9 in a box of three is refused with -1.
TEST(ComboBoxTest, InsertsKeepTheirPlacesAndLeaveTheFieldAndSelectionAlone) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        typeText(control(w, IDC_TITLE_BOX), "typed");
        EXPECT_EQ(combo->InsertString(-1, "b"), 0);
        EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "typed");
        EXPECT_EQ(combo->GetCurSel(), -1);
        EXPECT_EQ(combo->InsertString(0, "a"), 0);
        EXPECT_EQ(combo->InsertString(-1, "a"), 2);
        EXPECT_EQ(combo->InsertString(9, "x"), -1);
        EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), (QStringList{"a", "b", "a"}));
        EXPECT_EQ(combo->GetCount(), 3);

        // Resetting drops the typed text along with the items.
        combo->ResetContent();
        EXPECT_EQ(combo->GetCount(), 0);
        EXPECT_EQ(combo->GetWindowText(), CString());
        // Left to itself, QComboBox makes the first row inserted into an empty box current, which
        // would put "first" into the field.
        EXPECT_EQ(combo->InsertString(-1, "first"), 0);
        EXPECT_EQ(combo->GetWindowText(), CString()) << "an insert into the empty box";
    });
}

// An editable QComboBox by default completes text inline and adds the text as an item on Return.
// Here "a" must not grow into "abc", and Return must leave the two items as they were.
TEST(ComboBoxTest, TypedTextIsNeitherCompletedByQtNorAddedAsAnItem) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_TITLE_BOX, CBN_SELCHANGE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        combo->InsertString(-1, "abc");
        combo->InsertString(-1, "Abd");
        QWidget* box = control(w, IDC_TITLE_BOX);
        typeText(box, "a");
        EXPECT_EQ(textOf(box), "a");
        typeText(box, "bc");
        pressKey(box, Qt::Key_Return);
        control(w, IDC_ADD)->setFocus(); // leaving the field on an item's text
        EXPECT_EQ(items(box), (QStringList{"abc", "Abd"}));
        EXPECT_EQ(combo->GetCurSel(), -1);
    });
    // Checked after the dialog has run, so a notification sent by Return or by the loss of focus
    // would be caught as well.
    EXPECT_EQ(dlg.m_events, Events{}) << "typing an item's text is not choosing it";
}

// Listen makes the probe dialog record each notification by name in m_events. The list is cleared
// between stages, so each expectation counts only the events of its own stage.
TEST(ComboBoxTest, EditUpdateComesOnlyFromTheUsersCommittedTyping) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_TITLE_BOX, CBN_EDITUPDATE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        QWidget* box = control(w, IDC_TITLE_BOX);
        combo->SetWindowText("abc");
        combo->InsertString(-1, "item");
        combo->SetCurSel(0);
        combo->ResetContent();
        EXPECT_EQ(dlg.m_events, Events{}) << "changes made by the program";

        typeText(box, "ab");
        // Plain typing notifies once per character, hence two events for "ab".
        EXPECT_EQ(dlg.m_events, (Events{"CBN_EDITUPDATE", "CBN_EDITUPDATE"}));

        dlg.m_events.clear();
        // Bytes 1 to 2 select the "b", which the composition replaces. The commit of three
        // characters arrives as one change, so it gives one event, and the unselected "a" stays in
        // front.
        combo->SetWindowText("ab");
        combo->SetEditSel(1, 2);
        composeText(box, "に");
        composeText(box, "にほ");
        EXPECT_EQ(dlg.m_events, Events{}) << "text still being composed";
        typeText(box, "にほん");
        EXPECT_EQ(dlg.m_events, Events{"CBN_EDITUPDATE"});
        EXPECT_EQ(textOf(box), "aにほん");

        dlg.m_events.clear();
        composeText(box, "x");
        composeText(box, ""); // given up: the composition removed nothing here
        EXPECT_EQ(dlg.m_events, Events{});
        // Here the whole text is selected, so starting to compose removes it. Giving up does not
        // bring it back, and since the field's text has changed without a commit, one event is
        // due.
        combo->SetEditSel(0, -1);
        composeText(box, "ご");
        composeText(box, ""); // given up after the selection was replaced
        EXPECT_EQ(dlg.m_events, Events{"CBN_EDITUPDATE"});
    });
}

// SetCurSel puts the item's text into the field just as a choice by the user does, but only the
// latter notifies. By the time the event has come, the selection and the field must both show the
// new item.
TEST(ComboBoxTest, SelChangeComesOnlyFromTheUsersChoice) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_TITLE_BOX, CBN_SELCHANGE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        combo->InsertString(-1, "one");
        combo->InsertString(-1, "two");
        combo->SetCurSel(1);
        EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "two");
        EXPECT_EQ(dlg.m_events, Events{});
        selectComboItem(control(w, IDC_TITLE_BOX), 0);
        EXPECT_EQ(dlg.m_events, Events{"CBN_SELCHANGE"});
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_EQ(combo->GetWindowText(), CString("one"));
    });
}

// Item texts must survive even when they are not valid UTF-8, both read from the list and after
// being chosen into the field. Selection offsets are byte positions in the CString, not Qt's
// character positions.
TEST(ComboBoxTest, TextsComeBackByteForByteAndSelectionsCountBytes) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        combo->InsertString(-1, kNotUtf8);
        combo->InsertString(-1, "日本語abc");
        EXPECT_EQ(LBText(combo, 0), kNotUtf8);
        // Only indexes 0 and 1 exist, so 5 reads as empty.
        EXPECT_EQ(LBText(combo, 5), CString());
        selectComboItem(control(w, IDC_TITLE_BOX), 0);
        EXPECT_EQ(combo->GetWindowText(), kNotUtf8);

        combo->SetWindowText("日本語abc");
        // Each kanji takes three bytes in UTF-8: 日 is 0 to 3, 本 is 3 to 6, 語 is 6 to 9, and "a" is
        // 9 to 10.
        combo->SetEditSel(6, 10); // bytes: 語 and a
        EXPECT_EQ(selectedText(control(w, IDC_TITLE_BOX)), "語a");
        // An end of -1 means the end of the text, so only 日 is left out.
        combo->SetEditSel(3, -1);
        EXPECT_EQ(selectedText(control(w, IDC_TITLE_BOX)), "本語abc");
    });
}

// The code page is global to the process, so it is set before the dialog is built and put back at
// the end.
TEST(ComboBoxTest, Cp932TextsConvertBothWays) {
    SetCodePage(CodePage::Cp932);
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        const CString nihon("\x93\xfa\x96\x7b", 4); // 日本 in CP932
        combo->SetWindowText(nihon);
        EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "日本");
        // Offsets follow the current code page: each kanji is two bytes in CP932, so 2 to 4 is the
        // second character. Typing then replaces 本 with 語, which comes back as 0x8c 0xea.
        combo->SetEditSel(2, 4);
        EXPECT_EQ(selectedText(control(w, IDC_TITLE_BOX)), "本");
        typeText(control(w, IDC_TITLE_BOX), "語");
        EXPECT_EQ(combo->GetWindowText(), CString("\x93\xfa\x8c\xea", 4)); // 日語
    });
    // Without this the tests that run later in the same process would read their UTF-8 literals as
    // CP932.
    SetCodePage(CodePage::Utf8);
}

// As a combo box's list of its owner's texts: read as they stand, the field and an empty
// selection left alone, and nothing of its own taken afterwards.
TEST(ComboBoxTest, ShowsItsOwnersTextsAsTheyStandAndLeavesTheFieldAlone) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_TITLE_BOX, CBN_SELCHANGE);
    dlg.Listen(IDC_TITLE_BOX, CBN_EDITUPDATE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TITLE_BOX));
        QWidget* box = control(w, IDC_TITLE_BOX);
        combo->InsertString(-1, "own");
        combo->SetWindowText("typed");
        combo->SetEditSel(2, 2);
        // The views returned by textAt point into these strings, so the vector must outlive the
        // combo box's use of them and keep at least as many entries as the count given.
        std::vector<CString> owner = {"a", kNotUtf8, "c"};
        const auto textAt = [&](int i) { return std::string_view(owner[i].str()); };
        // The count replaces the box's contents, so the inserted "own" is gone and three rows
        // remain.
        combo->SetCount(3, textAt);
        EXPECT_EQ(combo->GetCount(), 3);
        // Only the last row is compared as Qt text, because the middle one is not valid UTF-8; its
        // bytes are checked through GetLBText below.
        EXPECT_EQ(items(box).mid(2), QStringList{"c"});
        EXPECT_EQ(combo->GetCurSel(), -1);
        EXPECT_EQ(combo->GetWindowText(), CString("typed"));
        EXPECT_EQ(qobject_cast<QComboBox*>(box)->lineEdit()->cursorPosition(), 2);
        EXPECT_EQ(LBText(combo, 1), kNotUtf8);
        EXPECT_EQ(dlg.m_events, Events{});

        selectComboItem(box, 1);
        EXPECT_EQ(combo->GetWindowText(), kNotUtf8);
        // Changing the vector replaces the strings behind the rows, so the box is reset and given
        // the new count before anything is read again.
        owner = {"new", "a"};
        combo->ResetContent();
        combo->SetCount(2, textAt);
        EXPECT_EQ(items(box), (QStringList{"new", "a"}));
        EXPECT_EQ(combo->GetCurSel(), -1);
        EXPECT_EQ(combo->GetWindowText(), CString());
        // Once the rows come from the owner, an insert is refused with -1 and the count stays at
        // 2.
        EXPECT_EQ(combo->InsertString(-1, "own"), -1);
        EXPECT_EQ(combo->GetCount(), 2);
    });
    // The single event belongs to the user's pick of row 1; SetCount, ResetContent and the refused
    // insert add none.
    EXPECT_EQ(dlg.m_events, Events{"CBN_SELCHANGE"});
}

} // namespace

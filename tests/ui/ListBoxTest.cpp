// List boxes: their operations from code, and which changes notify.

#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// These bytes cannot form valid UTF-8: 0xFF and 0xFE occur in no sequence, and 0x80 only continues
// one. The tests read such a line back through Text, as a CString, and leave it out of their
// QStringList comparisons.
const CString kNotUtf8("\xff\xfe\x80", 3);

CString Text(CListBox* list, int nIndex) {
    CString text;
    list->GetText(nIndex, text);
    return text;
}

// Selects a line first from code, then with the mouse, and compares what m_events gathered after
// each, in order of arrival.
TEST(ListBoxTest, SelChangeComesOnlyFromTheUser) {
    CProbeDlg dlg(IDD_LIST_EDIT_DIALOG);
    dlg.Listen(IDC_TITLE_LIST, LBN_SELCHANGE);
    dlg.Listen(IDC_TITLE_LIST, LBN_DBLCLK);
    WithDialog(dlg, [&](QWidget* w) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_TITLE_LIST));
        for (const char* title : {"c", "a", "b"})
            list->InsertString(-1, title);
        EXPECT_EQ(list->GetCurSel(), -1) << "the list took the focus without a selection";
        list->SetCurSel(1);
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(dlg.m_events, Events{});

        clickItem(control(w, IDC_TITLE_LIST), 2);
        EXPECT_EQ(list->GetCurSel(), 2);
        EXPECT_EQ(dlg.m_events, Events{"LBN_SELCHANGE"});
        // Cleared so that the double click is judged alone. It lands on row 0 while row 2 is
        // selected, so a selection change comes before the double click's own notification.
        dlg.m_events.clear();
        doubleClickItem(control(w, IDC_TITLE_LIST), 0);
        EXPECT_EQ(list->GetCurSel(), 0);
        EXPECT_EQ(dlg.m_events, (Events{"LBN_SELCHANGE", "LBN_DBLCLK"}));
    });
}

// Rows count from 0 in the list a, b, c, and -1 means no selection. In {2, 0, 1} "c" is selected
// and "a" deleted, so "c" moves from row 2 to row 1.
struct DeleteCase {
    int nSelect;
    int nDelete;
    int nSelectedAfter;
};

class ListDeleteTest : public testing::TestWithParam<DeleteCase> {};

TEST_P(ListDeleteTest, DeletingTheSelectedLineLeavesNoneSelected) {
    const DeleteCase& c = GetParam();
    CProbeDlg dlg(IDD_LIST_EDIT_DIALOG);
    dlg.Listen(IDC_TITLE_LIST, LBN_SELCHANGE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_TITLE_LIST));
        for (const char* title : {"a", "b", "c"})
            list->InsertString(-1, title);
        clickItem(control(w, IDC_TITLE_LIST), c.nSelect);
        // The click has just notified; without this the last check could not show that a deletion
        // sends nothing, even one that takes the selection away.
        dlg.m_events.clear();
        // DeleteString returns the number of lines left, here 3 - 1 = 2.
        EXPECT_EQ(list->DeleteString(c.nDelete), 2);
        EXPECT_EQ(list->GetCurSel(), c.nSelectedAfter);
        EXPECT_EQ(currentRow(control(w, IDC_TITLE_LIST)), c.nSelectedAfter);
        EXPECT_EQ(dlg.m_events, Events{});
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDeleteTest,
                         testing::Values(DeleteCase{1, 1, -1}, DeleteCase{2, 2, -1},
                                         DeleteCase{0, 0, -1}, DeleteCase{2, 0, 1},
                                         DeleteCase{0, 2, 0}));

TEST(ListBoxTest, InsertsKeepTheirPlacesTextsAndEmptyingLeavesNothing) {
    CProbeDlg dlg(IDD_LIST_EDIT_DIALOG);
    dlg.Listen(IDC_TITLE_LIST, LBN_SELCHANGE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_TITLE_LIST));
        EXPECT_EQ(list->InsertString(-1, "z"), 0);
        EXPECT_EQ(list->InsertString(0, kNotUtf8), 0);
        EXPECT_EQ(list->InsertString(1, "m"), 1);
        // Three lines stand by now, so 7 lies past the end: the insert returns -1 and the list
        // stays as it was.
        EXPECT_EQ(list->InsertString(7, "x"), -1);
        EXPECT_EQ(items(control(w, IDC_TITLE_LIST)).mid(1), (QStringList{"m", "z"}));
        EXPECT_EQ(Text(list, 0), kNotUtf8);
        EXPECT_EQ(Text(list, 2), CString("z"));
        list->SetCurSel(2);
        list->ResetContent();
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(list->GetCurSel(), -1);
        EXPECT_EQ(dlg.m_events, Events{});
    });
}

// As a list box without data of its own: the lines are read from the owner's texts, which
// the owner changes and then tells of.
TEST(ListBoxTest, ShowsItsOwnersTextsAsTheyStandAndTakesNoneOfItsOwn) {
    CProbeDlg dlg(IDD_LIST_EDIT_DIALOG);
    dlg.Listen(IDC_TITLE_LIST, LBN_SELCHANGE);
    WithDialog(dlg, [&](QWidget* w) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_TITLE_LIST));
        list->InsertString(-1, "own");
        std::vector<CString> owner = {"a", kNotUtf8, "c"};
        // The lines now come from this callback, and "own" is gone. It indexes owner afresh on
        // each call, because the insert below may move the strings and leave older views dangling.
        list->SetCount(3, [&](int i) { return std::string_view(owner[i].str()); });
        EXPECT_EQ(list->GetCount(), 3);
        EXPECT_EQ(Text(list, 1), kNotUtf8);
        list->SetCurSel(2);

        owner.insert(owner.begin(), "new");
        list->LinesInserted(0, 1);
        EXPECT_EQ(list->GetCurSel(), 3) << "the selected line moves with its text";
        owner[1] = "changed";
        list->LinesChanged(1, 1);
        // owner is now "new", "changed", kNotUtf8, "c". The text goes first, then DeleteString
        // tells the list, which has 3 lines left and loses its selection, as "c" was the selected
        // line.
        owner.erase(owner.begin() + 3);
        EXPECT_EQ(list->DeleteString(3), 3);
        EXPECT_EQ(list->GetCurSel(), -1);
        EXPECT_EQ(items(control(w, IDC_TITLE_LIST)).mid(0, 2), (QStringList{"new", "changed"}));
        EXPECT_EQ(Text(list, 2), kNotUtf8);

        // While the owner supplies the texts, an insert is refused with -1 and SetText changes
        // nothing.
        EXPECT_EQ(list->InsertString(-1, "own"), -1);
        list->SetText(0, "own");
        EXPECT_EQ(Text(list, 0), CString("new"));
        EXPECT_EQ(list->GetCount(), 3);
        EXPECT_EQ(dlg.m_events, Events{});
    });
}

} // namespace

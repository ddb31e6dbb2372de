// Several lines of the list editor selected at once, with Shift and Ctrl: deleted after one
// question, moved together as far as the ends allow, and modified one at a time.

#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ListEditSeveralLinesTest = ListEditFixture;

// The titles of numbered(n) in the order of rows, each row counted from 0.
QStringList inOrder(std::initializer_list<int> rows) {
    // Rows index numbered(12), so they must lie in 0 to 11: operator[] does not check them. Row 0
    // is "T01", so inOrder({1, 2, 0}) starts T02, T03, T01.
    const Entries entries = numbered(12);
    QStringList titles;
    for (const int row : rows)
        titles << QString::fromStdString(entries[row].first);
    return titles;
}

// Each case opens a new editor on 40 lines and makes its selection. The cases differ only in how
// they select, so the expected URL and button states are worked out from c.rows instead of being
// listed.
TEST_F(ListEditSeveralLinesTest, ShiftCtrlAndTheKeysSelectLinesThatTheButtonsActOnTogether) {
    struct Case {
        const char* name;
        std::function<void(QWidget* list)> select;
        QList<int> rows;
    };
    const Case cases[] = {
        {"click, Shift+click below",
         [](QWidget* l) {
             clickItem(l, 2);
             clickItem(l, 5, Qt::ShiftModifier);
         },
         {2, 3, 4, 5}},
        {"click, Shift+click above",
         [](QWidget* l) {
             clickItem(l, 5);
             clickItem(l, 2, Qt::ShiftModifier);
         },
         {2, 3, 4, 5}},
        {"Ctrl+click the first and the last",
         [](QWidget* l) {
             // With both ends of the list selected, neither Up nor Down may be enabled.
             clickItem(l, 0);
             clickItem(l, 39, Qt::ControlModifier);
         },
         {0, 39}},
        {"Shift+Down twice, then Shift+Up",
         [](QWidget* l) {
             // Row 2 stays the fixed end. Two presses select 2 to 4, and Shift+Up then draws the
             // moving end back to 3 instead of adding row 1.
             clickItem(l, 2);
             pressKey(l, Qt::Key_Down, Qt::ShiftModifier);
             pressKey(l, Qt::Key_Down, Qt::ShiftModifier);
             pressKey(l, Qt::Key_Up, Qt::ShiftModifier);
         },
         {2, 3}},
        {"Shift+Up past the first line",
         [](QWidget* l) {
             // The first press reaches row 0; the second has nowhere to go and must leave rows 0
             // and 1 selected.
             clickItem(l, 1);
             pressKey(l, Qt::Key_Up, Qt::ShiftModifier);
             pressKey(l, Qt::Key_Up, Qt::ShiftModifier);
         },
         {0, 1}},
        {"Shift+End",
         [](QWidget* l) {
             clickItem(l, 37);
             pressKey(l, Qt::Key_End, Qt::ShiftModifier);
         },
         {37, 38, 39}},
        {"Shift+Down with nothing selected",
         [](QWidget* l) { pressKey(l, Qt::Key_Down, Qt::ShiftModifier); },
         {0}},
        {"Ctrl+click a line off again",
         [](QWidget* l) {
             // The Ctrl+click takes the only selected line off, which leaves c.rows empty; the
             // checks below must test for that before they use front() or back().
             clickItem(l, 3);
             clickItem(l, 3, Qt::ControlModifier);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entries entries = numbered(40);
        load(entries);
        UiScript script;
        script.then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            c.select(list);
            EXPECT_EQ(selectedRows(list), c.rows);
            // Reading c.rows[0] is valid only when bOne holds. Several lines or none leave the URL
            // box empty.
            const bool bOne = c.rows.size() == 1;
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), bOne ? entries[c.rows[0]].second : "");
            EXPECT_EQ(isEnabled(control(w, IDC_DELETE)), !c.rows.empty());
            EXPECT_EQ(isEnabled(control(w, IDC_MODIFY)), bOne) << "modified one at a time";
            // The first selected row limits Up and the last limits Down: {37, 38, 39} can go up
            // but not down.
            EXPECT_EQ(isEnabled(control(w, IDC_UP)), !c.rows.empty() && c.rows.front() > 0);
            EXPECT_EQ(isEnabled(control(w, IDC_DOWN)), !c.rows.empty() && c.rows.back() < 39);
            // A selection alone changes nothing in the list, so Save stays disabled and Escape
            // closes the editor without a question, for which this script has no step.
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            pressKey(w, Qt::Key_Escape);
        });
        run(script);
    }
}

// Shift with a page key selects from the line where the selection began to the line the page
// key alone goes to.
TEST_F(ListEditSeveralLinesTest, ShiftAndAPageKeySelectAsFarAsThePageKeyGoes) {
    load(numbered(200));
    UiScript script;
    script.then([&](QWidget* w) {
        QWidget* list = control(w, IDC_TITLE_LIST);
        for (const int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
            SCOPED_TRACE(key == Qt::Key_PageDown ? "Page Down" : "Page Up");
            // How far a page goes depends on the height of the list, so the key is first pressed
            // alone to find the row. The second click on row 100 then drops that move and makes
            // 100 the fixed end again for the press with Shift.
            clickItem(list, 100);
            pressKey(list, key);
            const int reached = currentRow(list);
            ASSERT_NE(reached, 100);
            clickItem(list, 100);
            pressKey(list, key, Qt::ShiftModifier);
            QList<int> rows;
            // Page Up reaches a row smaller than 100, so the two ends are put in order first:
            // reaching 90 would give 90 to 100.
            for (int row = std::min(100, reached); row <= std::max(100, reached); ++row)
                rows << row;
            EXPECT_EQ(selectedRows(list), rows);
        }
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

TEST_F(ListEditSeveralLinesTest, SeveralLinesAreDeletedAfterOneQuestion) {
    load(numbered(6));
    const std::string before = listBytes();
    UiScript script;
    // The editor's step is still inside click or pressKey while a message box is open, and the
    // later steps answer the boxes in the order they come: Cancel to the first, OK to the second.
    script
        .then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 1);
            clickItem(list, 3, Qt::ControlModifier);
            clickItem(list, 4, Qt::ControlModifier);
            click(control(w, IDC_DELETE)); // answered Cancel
            EXPECT_EQ(items(list), titlesOf(numbered(6)));
            EXPECT_EQ(selectedRows(list), QList<int>({1, 3, 4}));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));

            pressKey(list, Qt::Key_Delete); // answered OK
            // Rows 1, 3 and 4 held T02, T04 and T05.
            const QStringList left = {"T01", "T03", "T06"};
            EXPECT_EQ(items(list), left);
            EXPECT_EQ(storeTitles(), left);
            EXPECT_EQ(selectedRows(list), QList<int>());
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
            EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), "3");
            EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
            for (const int id : {IDC_UP, IDC_DOWN, IDC_MODIFY, IDC_DELETE})
                EXPECT_FALSE(isEnabled(control(w, id))) << id;
            EXPECT_EQ(listBytes(), before) << "written by a save only";
            click(control(w, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_EQ(windowCaption(box).toStdString(), "登録項目の削除確認");
            EXPECT_EQ(messageText(box).toStdString(), "3 件を削除しますか？");
            answer(box, IDCANCEL);
        })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box).toStdString(), "3 件を削除しますか？");
            answer(box, IDOK);
        });
    EXPECT_EQ(run(script), IDOK);
    const Entries all = numbered(6);
    EXPECT_EQ(listBytes(), listFile({all[0], all[2], all[5]}));
}

// The selected lines move together and stay selected; the gaps between them are kept, and a
// move stops where the first line reaches the top or the last the bottom.
TEST_F(ListEditSeveralLinesTest, SelectedLinesMoveTogetherAndStopAtTheEnds) {
    struct Case {
        const char* name;
        QList<int> rows;
        int button; // IDC_UP or IDC_DOWN, or 0 for the key
        bool bTen;  // "移動×１０" ticked
        int key;    // with Ctrl, when no button
        QStringList order;
        QList<int> rowsAfter;
    };
    // A block moves by one distance common to its lines, cut down to what its first or last line
    // can go. Rows {2, 11} ten up can go only 2, because row 2 then reaches the top, and land on
    // {0, 9}; rows {5, 6, 7} ten down can go only 4 and land on {9, 10, 11}.
    const Case cases[] = {
        {"two up",
         {1, 2},
         IDC_UP,
         false,
         0,
         inOrder({1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         {0, 1}},
        {"two at the top, Ctrl+Up",
         {0, 1},
         0,
         false,
         Qt::Key_Up,
         inOrder({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         {0, 1}},
        {"ten up, stopping at the top",
         {3, 4},
         IDC_UP,
         true,
         0,
         inOrder({3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11}),
         {0, 1}},
        {"ten down, stopping at the bottom",
         {8, 9},
         IDC_DOWN,
         true,
         0,
         inOrder({0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}),
         {10, 11}},
        {"apart, down, the gap kept",
         {1, 4},
         IDC_DOWN,
         false,
         0,
         inOrder({0, 2, 1, 3, 5, 4, 6, 7, 8, 9, 10, 11}),
         {2, 5}},
        {"apart, ten up, as far as the first can go",
         {2, 11},
         IDC_UP,
         true,
         0,
         inOrder({2, 0, 1, 3, 4, 5, 6, 7, 8, 11, 9, 10}),
         {0, 9}},
        {"three, Ctrl+Page Down",
         {5, 6, 7},
         0,
         false,
         Qt::Key_PageDown,
         inOrder({0, 1, 2, 3, 4, 8, 9, 10, 11, 5, 6, 7}),
         {9, 10, 11}},
        {"the last two, Ctrl+Page Down",
         {10, 11},
         0,
         false,
         Qt::Key_PageDown,
         inOrder({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(numbered(12));
        UiScript script;
        script.then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            // The plain click starts the selection and the Ctrl+clicks add to it, so c.rows must
            // hold at least one row.
            clickItem(list, c.rows.front());
            for (const int row : c.rows.mid(1))
                clickItem(list, row, Qt::ControlModifier);
            if (c.bTen)
                click(control(w, IDC_MOVE_TEN));
            if (c.button)
                click(control(w, c.button));
            else
                pressKey(list, c.key, Qt::ControlModifier);
            EXPECT_EQ(items(list), c.order);
            EXPECT_EQ(storeTitles(), c.order);
            EXPECT_EQ(selectedRows(list), c.rowsAfter);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
            // A block already at its end keeps its rows, and such a move must not count as a
            // change to save.
            const bool bMoved = c.rowsAfter != c.rows;
            EXPECT_EQ(isEnabled(control(w, IDC_SAVE)), bMoved);
            EXPECT_EQ(isEnabled(control(w, IDC_UP)), c.rowsAfter.front() > 0);
            EXPECT_EQ(isEnabled(control(w, IDC_DOWN)), c.rowsAfter.back() < 11);
            pressKey(w, Qt::Key_Escape);
        });
        // Escape asks about unsaved changes only when something moved. The step for that box is
        // added under the same condition, as the two cases that stay where they are open no box.
        if (c.rowsAfter != c.rows)
            script.then([](QWidget* box) { answer(box, IDNO); });
        run(script);
    }
}

// Shift goes on from the first line of the block where it now stands, not from the line the
// user first clicked.
TEST_F(ListEditSeveralLinesTest, AMovedBlockIsExtendedFromItsFirstLine) {
    load(numbered(12));
    UiScript script;
    script
        .then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 3);
            pressKey(list, Qt::Key_Down, Qt::ShiftModifier);
            // The button shifts the block from {3, 4} to {4, 5}, leaving the first clicked row, 3,
            // outside it.
            click(control(w, IDC_DOWN));
            EXPECT_EQ(selectedRows(list), QList<int>({4, 5}));
            // An extension still counted from row 3 would give {3, 4, 5, 6}; expecting {4, 5, 6}
            // shows that the fixed end moved with the block.
            pressKey(list, Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(selectedRows(list), QList<int>({4, 5, 6}));
            clickItem(list, 8, Qt::ShiftModifier);
            EXPECT_EQ(selectedRows(list), QList<int>({4, 5, 6, 7, 8}));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* box) { answer(box, IDNO); });
    run(script);
}

} // namespace

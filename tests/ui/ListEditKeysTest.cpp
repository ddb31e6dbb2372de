// The list editor's keys: Delete deletes as "削除(&D)" does, Ctrl+Up and Ctrl+Down move the
// selected entry one place, Ctrl+Page Up and Ctrl+Page Down ten, whatever the check box says.

#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

namespace {

using ListEditKeysTest = ListEditFixture;

TEST_F(ListEditKeysTest, CtrlArrowsMoveOnePlaceAndCtrlPageKeysTenWhereverTheFocusIs) {
    struct Case {
        // Rows count from 0, so in the list of 20 the last one is 19.
        int nRow;
        int nKey;
        bool bTenTicked;
        int nFocus; // the control that has the focus when the key is pressed
        int nNewRow;
    };
    // The first two rows tick the box and still expect one place; the Page keys leave it unticked
    // and still expect ten. Moves stop at the ends: 3 - 10 gives 0 and 15 + 10 gives 19. The last
    // two start at an end and stay there.
    const Case cases[] = {
        {3, Qt::Key_Up, true, IDC_TITLE_LIST, 2},
        {3, Qt::Key_Down, true, IDC_TITLE_LIST, 4},
        {3, Qt::Key_PageUp, false, IDC_TITLE_LIST, 0},
        {3, Qt::Key_PageDown, false, IDC_TITLE_LIST, 13},
        {15, Qt::Key_PageDown, false, IDC_MOVE_TEN, 19},
        {19, Qt::Key_Down, false, IDC_LIST_ADD, 19},
        {0, Qt::Key_Up, false, IDC_TITLE_LIST, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.nRow << ", Ctrl+"
                                        << QKeySequence(c.nKey).toString().toStdString());
        // Each case gets a new file and store, so no earlier move shifts its rows.
        load(numbered(20));
        const Entries entries = withMoved(numbered(20), c.nRow, c.nNewRow);
        UiScript script;
        script.then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, c.nRow);
            if (c.bTenTicked)
                click(control(w, IDC_MOVE_TEN));
            // Set after the clicks above, which can take the focus themselves.
            control(w, c.nFocus)->setFocus();
            pressKey(w, c.nKey, Qt::ControlModifier);
            EXPECT_EQ(items(list), titlesOf(entries));
            EXPECT_EQ(storeTitles(), titlesOf(entries));
            EXPECT_EQ(currentRow(list), c.nNewRow);
            EXPECT_EQ(isEnabled(control(w, IDC_SAVE)), c.nNewRow != c.nRow)
                << "a key that moves nothing changes nothing";
            pressKey(w, Qt::Key_Escape);
        });
        // Escape asks about unsaved changes only if the entry moved. A step queued for a case
        // without a move would wait for a box that does not come.
        if (c.nNewRow != c.nRow)
            script.then([](QWidget* box) { answer(box, IDNO); });
        run(script);
    }
}

TEST_F(ListEditKeysTest, DeleteAsksAsTheButtonDoesAndWithNothingSelectedDoesNothing) {
    load(numbered(2));
    UiScript script;
    script
        .then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            // The script holds a single box step. A question here would use it up and leave none
            // for the real delete below.
            pressKey(list, Qt::Key_Delete); // nothing selected: no question
            EXPECT_EQ(rowCount(list), 2);
            clickItem(list, 1);
            pressKey(list, Qt::Key_Delete);
            EXPECT_EQ(items(list), QStringList{"T01"});
            EXPECT_EQ(currentRow(list), -1);
            // The delete counts as an unsaved change; OK then closes the editor without another
            // question and the store keeps T01 alone.
            EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
            click(control(w, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_EQ(windowCaption(box).toStdString(), "登録項目の削除確認");
            EXPECT_EQ(messageText(box).toStdString(),
                      "タイトル：T02\nＵＲＬ　：http://T02.example/\n\n上記の登録を削除しますか？");
            answer(box, IDOK);
        });
    EXPECT_EQ(run(script), IDOK);
    EXPECT_EQ(storeTitles(), QStringList{"T01"});
}

} // namespace

// Room for long lists and long texts: the list editor can be enlarged, its list growing with
// it and its buttons staying at its right edge, and the title box's drop-down shows up to
// 20 rows.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using WindowSizeTest = ListEditFixture;

TEST_F(WindowSizeTest, TheListEditorGrowsItsListAndKeepsItsButtonsAtTheRightEdge) {
    load(numbered(30));
    // These controls may only move sideways. The list and the URL field also change size and are
    // checked on their own.
    const int buttons[] = {IDC_UP,   IDC_DOWN, IDC_MOVE_TEN,      IDC_LIST_ADD, IDC_MODIFY,
                           IDC_DELETE, IDC_SAVE, IDC_EXTERNAL_FILE, IDOK,         IDCANCEL,
                           IDC_LIST_COUNT};
    UiScript script;
    script.then([&](QWidget* w) {
        const QSize opened = w->size();
        EXPECT_EQ(w->minimumSize(), opened) << "the template's size is the least";
        const QRect list = control(w, IDC_TITLE_LIST)->geometry();
        const QRect url = control(w, IDC_LIST_URL)->geometry();
        std::map<int, QRect> before;
        for (const int nID : buttons)
            before[nID] = control(w, nID)->geometry();

        w->resize(opened + QSize(300, 200));
        settle();
        // Only the right and bottom edges move: the list grows by the full 300 by 200.
        EXPECT_EQ(control(w, IDC_TITLE_LIST)->geometry(), list.adjusted(0, 0, 300, 200));
        // Top and bottom both move by 200, so the field slides down with its height unchanged
        // while its right edge gains 300.
        EXPECT_EQ(control(w, IDC_LIST_URL)->geometry(), url.adjusted(0, 200, 300, 200));
        for (const int nID : buttons)
            EXPECT_EQ(control(w, nID)->geometry(), before[nID].translated(300, 0)) << nID;

        // 50 less each way is below the minimum size, so Qt holds the window at the opening size
        // and the list must return to its first geometry.
        w->resize(opened - QSize(50, 50));
        settle();
        EXPECT_EQ(w->size(), opened);
        EXPECT_EQ(control(w, IDC_TITLE_LIST)->geometry(), list);
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

TEST_F(WindowSizeTest, TheTitleBoxDropDownShowsUpTo20Rows) {
    // One count on each side of the limit: 30 entries must show 20 rows, 8 entries all 8.
    for (const int nEntries : {30, 8}) {
        load(numbered(nEntries));
        CLauncherDlg dlg;
        UiScript()
            .then([&](QWidget* w) {
                auto* box = qobject_cast<QComboBox*>(control(w, IDC_TITLE_BOX));
                pressKey(box, Qt::Key_Down, Qt::AltModifier);
                QAbstractItemView* view = box->view();
                // A failed ASSERT leaves only this step. The dialog, still open, is then closed by
                // the driver as a window no step expects.
                ASSERT_TRUE(view->isVisible());
                // Integer division drops a partly visible row.
                const int nRows = view->viewport()->height() / view->sizeHintForRow(0);
                EXPECT_EQ(nRows, std::min(nEntries, 20)) << nEntries << " entries";
                // The first Escape closes only the drop-down; the second one, sent to the window,
                // ends the dialog.
                pressKeyInOpenList(box, Qt::Key_Escape);
                pressKey(w, Qt::Key_Escape);
            })
            .run([&] { dlg.DoModal(); });
    }
}

} // namespace

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

namespace {

// Whichever way the list editor closes, the main window shows the store as the editor left
// it, with an empty title box and display field, and Jump disabled.
TEST(LauncherListEditTest, MainWindowRefreshesAfterTheEditorCloses) {
    struct Case {
        const char* name;
        int nClose;  // button of the editor
        int nAnswer; // to the question on Cancel, if any
        QStringList shown;
    };
    const Case cases[] = {
        {"OK", IDOK, 0, {"T02"}},
        {"Cancel, Yes", IDCANCEL, IDYES, {"T02"}},
        {"Cancel, No", IDCANCEL, IDNO, {"T01", "T02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempCwd cwd;
        writeFile(cwd.file("url.qvl"), listFile(numbered(2)));
        UiScript script;
        script
            .then([&](QWidget* w) {
                typeText(control(w, IDC_TITLE_BOX), "T01");
                EXPECT_TRUE(isEnabled(control(w, IDC_JUMP)));
                click(control(w, IDC_LIST_EDIT));
                EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), c.shown);
                EXPECT_EQ(textBytes(control(w, IDC_TITLE_BOX)), "");
                EXPECT_EQ(textBytes(control(w, IDC_DISPLAY)), "");
                EXPECT_EQ(textBytes(control(w, IDC_COUNT)), std::to_string(c.shown.size()));
                EXPECT_FALSE(isEnabled(control(w, IDC_JUMP)));
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* editor) {
                clickItem(control(editor, IDC_TITLE_LIST), 0);
                click(control(editor, IDC_DELETE));
                click(control(editor, c.nClose));
            })
            .then([](QWidget* confirmation) { answer(confirmation, IDOK); });
        if (c.nAnswer)
            script.then([&](QWidget* question) { answer(question, c.nAnswer); });
        CLauncherDlg dlg;
        script.run([&] { dlg.DoModal(); });
    }
}

// The editor changes the store under the main window, which refills its title box once the
// editor has closed: until then the box reads no row past the store's entries.
TEST(LauncherListEditTest, TheTitleBoxReadsNoRowPastTheStoreWhileTheEditorChangesIt) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(numbered(2000)));
    const Entries other = {{"Other", "http://other.example/"}};
    QWidget* titleBox = nullptr;
    UiScript()
        .then([&](QWidget* w) {
            titleBox = control(w, IDC_TITLE_BOX);
            click(control(w, IDC_LIST_EDIT));
            EXPECT_EQ(items(titleBox), titlesOf(other));
            EXPECT_EQ(textBytes(control(w, IDC_COUNT)), "1");
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* editor) {
            clickItem(control(editor, IDC_TITLE_LIST), 1);
            click(control(editor, IDC_UP));
            replaceByRename(cwd.file("url.qvl"), listFile(other));
            click(control(editor, IDC_SAVE)); // "no" keeps the other program's list
            const QStringList rows = items(titleBox);
            ASSERT_EQ(rows.size(), 2000);
            EXPECT_EQ(rows.first(), "Other");
            EXPECT_EQ(rows.mid(1), QStringList(1999, QString()));
            pressKey(editor, Qt::Key_Escape);
        })
        .then([](QWidget* question) { answer(question, IDNO); })
        .run([] {
            CLauncherDlg dlg;
            dlg.DoModal();
        });
}

} // namespace

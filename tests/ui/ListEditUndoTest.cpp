// Ctrl+Z in the list editor undoes its changes one step at a time, back to the list it opened
// with, and Ctrl+Y does them again; each step is one thing the user did.

#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The editor in a folder that is also the home, so that no browser profile of the machine
// joins the menu of "外部ファイル(&O)".
class ListEditUndoTest : public ListEditFixture {
protected:
    void SetUp() override {
        if (const char* home = std::getenv("HOME"))
            m_savedHome = home;
        setenv("HOME", cwd.path().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", m_savedHome.c_str(), 1); }

    std::string m_savedHome;
};

void undo(QWidget* editor) {
    pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_Z, Qt::ControlModifier);
}

void redo(QWidget* editor) {
    pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_Y, Qt::ControlModifier);
}

void select(QWidget* editor, std::initializer_list<int> rows) {
    QWidget* list = control(editor, IDC_TITLE_LIST);
    clickItem(list, *rows.begin());
    for (auto row = rows.begin() + 1; row != rows.end(); ++row)
        clickItem(list, *row, Qt::ControlModifier);
}

// Each change is undone and done again; the lines it brought back or moved are selected, and
// the list is saved as it stands at the end.
TEST_F(ListEditUndoTest, EveryKindOfChangeIsUndoneAndDoneAgain) {
    struct Case {
        const char* name;
        std::function<void(QWidget* editor)> change;
        std::vector<UiScript::Step> windows; // what the change opens, in turn
        QList<int> rowsUndone, rowsRedone;
    };
    const auto entry = [](const char* title, bool bAtEnd) -> UiScript::Step {
        return [=](QWidget* dlg) {
            replaceText(control(dlg, IDC_ENTRY_TITLE), title);
            replaceText(control(dlg, IDC_ENTRY_URL), "http://new.example/");
            if (bAtEnd)
                click(control(dlg, IDC_ADD_AT_END));
            click(control(dlg, IDOK));
        };
    };
    const UiScript::Step confirm = [](QWidget* box) { answer(box, IDOK); };
    writeFile(cwd.file("three.html"), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                      "<DT><A HREF=\"https://a.example/\">A</A>\n"
                                      "<DT><A HREF=\"https://b.example/\">B</A>\n"
                                      "<DT><A HREF=\"https://c.example/\">C</A>\n</DL>\n");
    const Case cases[] = {
        {"add at the head",
         [](QWidget* w) { click(control(w, IDC_LIST_ADD)); },
         {entry("New", false)},
         {},
         {0}},
        {"add at the end",
         [](QWidget* w) { click(control(w, IDC_LIST_ADD)); },
         {entry("New", true)},
         {},
         {5}},
        {"modify",
         [](QWidget* w) {
             select(w, {2});
             click(control(w, IDC_MODIFY));
         },
         {entry("Changed", false)},
         {2},
         {2}},
        {"delete one",
         [](QWidget* w) {
             select(w, {1});
             click(control(w, IDC_DELETE));
         },
         {confirm},
         {1},
         {}},
        {"delete several",
         [](QWidget* w) {
             select(w, {0, 2, 4});
             click(control(w, IDC_DELETE));
         },
         {confirm},
         {0, 2, 4},
         {}},
        {"move one up",
         [](QWidget* w) {
             select(w, {3});
             click(control(w, IDC_UP));
         },
         {},
         {3},
         {2}},
        {"move two ten down",
         [](QWidget* w) {
             select(w, {0, 1});
             pressKey(control(w, IDC_TITLE_LIST), Qt::Key_PageDown, Qt::ControlModifier);
         },
         {},
         {0, 1},
         {3, 4}},
        {"import",
         [](QWidget* w) { click(control(w, IDC_EXTERNAL_FILE)); },
         {[](QWidget* menu) { chooseMenuItem(menu, "HTMLファイルから取り込む..."); },
          [&](QWidget* chooser) {
              chooseFile(chooser, QString::fromStdString(cwd.file("three.html").string()));
          },
          confirm},
         {},
         {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entries before = numbered(5);
        load(before);
        UiScript script;
        script.then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            c.change(w);
            const Entries changed = storeEntries();
            ASSERT_NE(changed, before);
            for (const bool bAgain : {false, true}) {
                undo(w);
                EXPECT_EQ(storeEntries(), before);
                EXPECT_EQ(items(list), titlesOf(before));
                EXPECT_EQ(selectedRows(list), c.rowsUndone);
                EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), "5");
                EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
                if (bAgain)
                    break;
                redo(w);
                EXPECT_EQ(storeEntries(), changed);
                EXPECT_EQ(items(list), titlesOf(changed));
                EXPECT_EQ(selectedRows(list), c.rowsRedone);
                EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), std::to_string(changed.size()));
            }
            click(control(w, IDOK));
        });
        for (const UiScript::Step& step : c.windows)
            script.then(step);
        EXPECT_EQ(run(script), IDOK);
        EXPECT_EQ(listBytes(), listFile(before));
    }
}

// Undone in turn back to the list the editor opened with, and no further; a change made then
// drops the steps undone, so that Ctrl+Y has nothing to do.
TEST_F(ListEditUndoTest, StepsAreUndoneInTurnAndANewChangeDropsThoseUndone) {
    load(numbered(4));
    UiScript script;
    script.then([&](QWidget* w) {
        QWidget* list = control(w, IDC_TITLE_LIST);
        select(w, {3});
        click(control(w, IDC_UP));
        click(control(w, IDC_UP));
        select(w, {0});
        click(control(w, IDC_DOWN));
        const QStringList steps[] = {{"T01", "T04", "T02", "T03"},
                                     {"T01", "T02", "T04", "T03"},
                                     {"T01", "T02", "T03", "T04"}};
        for (const QStringList& step : steps) {
            undo(w);
            EXPECT_EQ(items(list), step);
        }
        undo(w);
        EXPECT_EQ(items(list), steps[2]) << "nothing before the editor opened";
        redo(w);
        EXPECT_EQ(items(list), steps[1]);
        select(w, {3});
        click(control(w, IDC_UP));
        redo(w);
        const QStringList last = {"T01", "T02", "T03", "T04"};
        EXPECT_EQ(items(list), last);
        EXPECT_EQ(storeTitles(), last);
        undo(w);
        undo(w);
        EXPECT_EQ(items(list), steps[2]);
        pressKey(w, Qt::Key_Escape);
    });
    script.then([](QWidget* question) { answer(question, IDNO); });
    run(script);
}

// An undo changes the list as any change does, even back to the list last saved: Save is
// enabled again and Cancel asks.
TEST_F(ListEditUndoTest, AChangeUndoneAfterASaveIsAChangeToSave) {
    load(numbered(3));
    UiScript script;
    script
        .then([&](QWidget* w) {
            select(w, {2});
            click(control(w, IDC_UP));
            click(control(w, IDC_SAVE));
            EXPECT_EQ(listBytes(), listFile(withMoved(numbered(3), 2, 1)));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            undo(w);
            EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* question) {
            EXPECT_EQ(messageText(question).toStdString(),
                      "リストが変更されています。保存しますか？");
            answer(question, IDYES);
        });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(listBytes(), listFile(numbered(3)));
}

// Keeping another program's list reads it again: the steps made on the list before are not
// undone on it.
TEST_F(ListEditUndoTest, AListReadAgainHasNothingToUndo) {
    load(numbered(3));
    const Entries arrived = {{"Other", "http://other.example/"}};
    UiScript script;
    script
        .then([&](QWidget* w) {
            select(w, {0, 1});
            click(control(w, IDC_DELETE));
            replaceByRename(cwd.file("url.qvl"), listFile(arrived));
            click(control(w, IDC_SAVE));
            EXPECT_EQ(storeEntries(), arrived);
            undo(w);
            EXPECT_EQ(storeEntries(), arrived);
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), titlesOf(arrived));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* box) { answer(box, IDOK); })
        .then([](QWidget* question) {
            EXPECT_TRUE(messageText(question).contains("ほかのプログラムによって変更されています"));
            answer(question, IDNO);
        });
    run(script);
    EXPECT_EQ(listBytes(), listFile(arrived));
}

} // namespace

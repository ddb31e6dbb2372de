// The editor's lines are read from the store where they stand, not copied: after every kind of
// change each line shows the title of the entry at its place, and a click on any line, the new
// ones too, shows that entry's URL.

#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compares three things after every change: the store, the list's items and the pixels on the
// screen. Because the lines are read from the store on demand, items() can be right while the view
// still shows old text, and the pixel check is there for that case.
class ListEditLinesTest : public ListEditFixture {
protected:
    // What the user sees of the list agrees with the store, and both with what the steps made.
    void expectLines(QWidget* w, const Entries& expected) {
        EXPECT_EQ(storeEntries(), expected);
        QWidget* list = control(w, IDC_TITLE_LIST);
        EXPECT_EQ(items(list), titlesOf(expected));
        EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), std::to_string(expected.size()));
        // grab() paints the list anew, while onScreen() captures what the window painted earlier,
        // so a missing repaint makes the two differ. Both are converted to one format because
        // images in different formats do not compare equal.
        EXPECT_EQ(onScreen(list), list->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "the screen shows the lines as they are drawn now";
    }

    // The list's pixels as the window last painted them: a line whose change the view was
    // never told keeps its old text there.
    static QImage onScreen(QWidget* list) {
        // Lets pending repaints finish first; otherwise a change that was properly announced could
        // still look stale.
        settle();
        // grabWindow takes its offset relative to the window, so the list's corner is mapped into
        // the window's coordinates.
        const QPoint at = list->mapTo(list->window(), QPoint());
        return list->screen()
            ->grabWindow(list->window()->winId(), at.x(), at.y(), list->width(), list->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Leaves the box for adding at the end as it is when bAtEnd is false; the entry is then
    // expected at the top of the list.
    static void enterEntry(QWidget* entry, const QString& title, const QString& url, bool bAtEnd) {
        replaceText(control(entry, IDC_ENTRY_TITLE), title);
        replaceText(control(entry, IDC_ENTRY_URL), url);
        if (bAtEnd)
            click(control(entry, IDC_ADD_AT_END));
        click(control(entry, IDOK));
    }
};

TEST_F(ListEditLinesTest, EveryLineShowsTheEntryAtItsPlaceAfterMovesDeletesAddsAndImports) {
    load(numbered(25));
    writeFile(cwd.file("bookmarks.html"),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
              "<DT><A HREF=\"https://one.example/\">From HTML 1</A>\n"
              "<DT><A HREF=\"https://two.example/\">From HTML 2</A>\n</DL>\n");
    // The model of the list: each action in the editor is repeated on it by hand, then expectLines
    // compares the two.
    Entries expected = numbered(25);
    UiScript script;
    script
        .then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 2);
            click(control(w, IDC_MOVE_TEN));
            click(control(w, IDC_DOWN));
            // The entry at 2 goes to 12 and those at 3 to 12 each move up one, which is a left
            // rotation by one of the range from 2 up to, but not including, 13.
            std::rotate(expected.begin() + 2, expected.begin() + 3, expected.begin() + 13);
            expectLines(w, expected);
            EXPECT_EQ(currentRow(list), 12);

            // A second click unticks the box, so Up moves one place, from 12 to 11.
            click(control(w, IDC_MOVE_TEN));
            click(control(w, IDC_UP));
            std::swap(expected[11], expected[12]);
            expectLines(w, expected);
            EXPECT_EQ(currentRow(list), 11);

            clickItem(list, 4);
            click(control(w, IDC_DELETE));
            expected.erase(expected.begin() + 4);
            expectLines(w, expected);

            click(control(w, IDC_LIST_ADD));
            expected.insert(expected.begin(), {"Head", "http://head.example/"});
            expectLines(w, expected);

            click(control(w, IDC_LIST_ADD));
            expected.emplace_back("Tail", "http://tail.example/");
            expectLines(w, expected);

            clickItem(list, 10);
            click(control(w, IDC_MODIFY));
            expected[10].first = "Changed";
            expectLines(w, expected);

            // Selects a line so that the checks after the import can show the selection being
            // cleared.
            clickItem(list, 0);
            click(control(w, IDC_EXTERNAL_FILE));
            expected.emplace_back("From HTML 1", "https://one.example/");
            expected.emplace_back("From HTML 2", "https://two.example/");
            expectLines(w, expected);
            EXPECT_EQ(currentRow(list), -1);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
            EXPECT_FALSE(isEnabled(control(w, IDC_DELETE)));

            // Covers an added, a modified and an imported line. The list has 28 by then: 25, less
            // one deleted, plus two added and two imported.
            for (const int nRow : {0, 10, static_cast<int>(expected.size()) - 1}) {
                clickItem(list, nRow);
                EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), expected[nRow].second)
                    << "row " << nRow;
            }
            // The changes are unsaved, so this brings up the question that the last step answers
            // with No.
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* box) { answer(box, IDOK); })
        .then([](QWidget* entry) { enterEntry(entry, "Head", "head.example", false); })
        .then([](QWidget* entry) { enterEntry(entry, "Tail", "tail.example", true); })
        .then([](QWidget* entry) {
            replaceText(control(entry, IDC_ENTRY_TITLE), "Changed");
            click(control(entry, IDOK));
        })
        .then([](QWidget* menu) { chooseMenuItem(menu, "HTMLファイルから取り込む..."); })
        .then([&](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(cwd.file("bookmarks.html").string()));
        })
        .then([](QWidget* box) { answer(box, IDOK); })
        .then([](QWidget* question) { answer(question, IDNO); });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(storeEntries(), numbered(25)) << "No reads the file again";
}

} // namespace

/*
 * Drives the list editor's Ctrl+F search through its dialogs and checks which line ends up
 * selected. Each test loads a list into the fixture's store and queues script steps in the order
 * in which the windows open. The key press or click that opens a dialog returns only once a later
 * step has closed that dialog, so the checks after it in the editor's step see the outcome. A step
 * missing or out of order would hand a window to the wrong checks.
 */
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using ListEditFind = ListEditFixture;

// Ctrl+F finds a line far down the list: it is selected and scrolled to, its URL shown, and the
// editor's buttons act on it.
TEST_F(ListEditFind, SelectsTheLineFoundAndScrollsToIt) {
    Entries entries = numbered(200);
    // numbered(200) has T150 at index 149. The insert pushes it to 150 and puts the sought entry
    // on row 149, the row expected below.
    entries.insert(entries.begin() + 149,
                   {"GitHub - owner/project", "https://github.com/owner/project"});
    load(entries);
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            pressKey(list, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(currentRow(list), 149);
            EXPECT_TRUE(showsRow(list, 149));
            EXPECT_EQ(textOf(control(w, IDC_LIST_URL)), "https://github.com/owner/project");
            EXPECT_TRUE(isEnabled(control(w, IDC_MODIFY)));
            // The last step answers this question with Cancel, so the list stays unchanged and the
            // Escape below needs no step for a question about saving.
            click(control(w, IDC_DELETE));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* find) {
            EXPECT_EQ(windowCaption(find), "リストから探す");
            typeText(control(find, IDC_FIND_TEXT), "owner");
            // ASSERT leaves the step here if no search list is up, before its null pointer reaches
            // items().
            ASSERT_NE(searchRows(), nullptr);
            EXPECT_EQ(items(searchRows()), QStringList{"GitHub - owner/project"});
            pressKey(find, Qt::Key_Return);
        })
        .then([](QWidget* box) {
            EXPECT_TRUE(messageText(box).contains("GitHub - owner/project"));
            answer(box, IDCANCEL);
        });
    run(script);
}

// "ab" occurs in the first three entries, which the cases below expect in this same order, so a
// row of the search list is also the row in the editor. "other" matches none of the searches.
const Entries ENTRIES = {
    {"abc", "http://abc.example/"},
    {"ab", "http://ab.example/"},
    {"lab notes", "http://lab.example/"},
    {"other", "http://other.example/"},
};

// Typing, a key, or a click on a row of the search list.
struct ClickRow {
    // Counted in the search list, not in the editor's list.
    int row;
};
using Act = std::variant<QString, int, ClickRow>;

struct FindCase {
    const char* name;
    std::vector<Act> acts; // in the find dialog, the last of which closes it
    // -1 when nothing was taken, as no line is selected before the search.
    int selected;          // the editor's line afterwards
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the object's
// bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class Finding : public ListEditFixture, public testing::WithParamInterface<FindCase> {};

TEST_P(Finding, TakesTheHighlightedRow) {
    load(ENTRIES);
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            pressKey(list, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(currentRow(list), GetParam().selected);
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* find) {
            QWidget* field = control(find, IDC_FIND_TEXT);
            // The acts run in order on the same open dialog, so each one meets the state the one
            // before it left, such as a search list already closed by Escape.
            for (const Act& act : GetParam().acts) {
                if (const QString* text = std::get_if<QString>(&act))
                    typeText(field, *text);
                else if (const int* key = std::get_if<int>(&act))
                    pressKey(field, *key);
                else
                    clickItem(searchRows(), std::get<ClickRow>(act).row);
            }
        });
    run(script);
}

// In the last case Enter comes after the search list has closed: it takes nothing and leaves the
// dialog open, which is why one more Escape has to follow.
INSTANTIATE_TEST_SUITE_P(
    ListEditFind, Finding,
    testing::Values(FindCase{"EnterTakesTheBest", {"ab", Qt::Key_Return}, 0},
                    FindCase{"DownThenEnter", {"ab", Qt::Key_Down, Qt::Key_Return}, 1},
                    FindCase{"ClickOnARow", {"ab", ClickRow{2}}, 2},
                    // The first Escape closes the list, the second the dialog.
                    FindCase{"EscapeTwice", {"ab", Qt::Key_Escape, Qt::Key_Escape}, -1},
                    FindCase{"EnterAfterEscapeTakesNothing",
                             {"ab", Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape},
                             -1}),
    [](const auto& info) { return info.param.name; });

// Nothing found: the dialog says so and takes nothing.
TEST_F(ListEditFind, SaysWhenNothingMatches) {
    load(ENTRIES);
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            // Selecting a line first shows that a search without a result leaves the selection
            // alone; starting from -1 could not tell that from a cleared one.
            clickItem(list, 3);
            pressKey(list, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(currentRow(list), 3);
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* find) {
            typeText(control(find, IDC_FIND_TEXT), "zzz");
            EXPECT_EQ(searchRows(), nullptr);
            EXPECT_EQ(textOf(control(find, IDC_FIND_STATUS)), "一致する登録はありません。");
            EXPECT_FALSE(isEnabled(control(find, IDOK)));
            pressKey(find, Qt::Key_Return);
            EXPECT_TRUE(find->isVisible());
            pressKey(find, Qt::Key_Escape);
        });
    run(script);
}

// After a delete in the editor the search finds the lines where they are now.
TEST_F(ListEditFind, FindsLinesWhereTheyAreAfterAChange) {
    load(ENTRIES);
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 0);
            click(control(w, IDC_DELETE));
            w->activateWindow(); // as the user's window manager does once the question closed
            settle();
            pressKey(list, Qt::Key_F, Qt::ControlModifier);
            // With "abc" deleted, "lab notes" has moved from row 2 to row 1. A search that still
            // used the old places would select "other".
            EXPECT_EQ(currentRow(list), 1);
            EXPECT_EQ(textOf(control(w, IDC_LIST_URL)), "http://lab.example/");
            click(control(w, IDOK));
        })
        .then([](QWidget* box) { answer(box, IDOK); })
        .then([](QWidget* find) {
            typeText(control(find, IDC_FIND_TEXT), "lab");
            pressKey(find, Qt::Key_Return);
        });
    run(script);
}

} // namespace

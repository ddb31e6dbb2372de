/*
 * Runs the main window against list and settings files in a temporary folder and checks what it
 * shows on opening, how it ends and what it leaves on disk. The folder and its files are set up
 * before the dialog is constructed, as the dialog is handed no path. DoModal blocks until the
 * window ends, so the checks on the window are queued as UiScript steps that run while it is open,
 * and the last step has to end it. Results and files are checked once DoModal has returned.
 */
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

namespace {

// Line feeds alone, so that any rewrite (which writes CR LF) would show.
const std::string SETTINGS = settingsFile("", "http://home.example/", "\n");

struct OpeningCase {
    // Also becomes the end of the test's name, so it has to be unique within the suite and hold no
    // blanks or punctuation.
    const char* name;
    Entries entries;
    // Left empty when the titles are not to be compared one by one; the number of items is checked
    // in any case.
    QStringList items;
    QString count;
};

// Lets GoogleTest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

class Opening : public testing::TestWithParam<OpeningCase> {};

TEST_P(Opening, ShowsEveryTitleInListOrderAndTheCount) {
    const OpeningCase& c = GetParam();
    TempCwd cwd;
    writeFile(cwd.file("url.ini"), SETTINGS);
    writeFile(cwd.file("url.qvl"), listFile(c.entries, "\n"));

    CLauncherDlg dlg;
    int result = 0;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            if (!c.items.isEmpty()) {
                EXPECT_EQ(items(titleBox), c.items);
            }
            // For the 1234 entries this is the one check on the box's content, as that case lists
            // no titles.
            EXPECT_EQ(items(titleBox).size(), static_cast<int>(c.entries.size()));
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), c.count);
            EXPECT_EQ(textOf(titleBox), "");
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "");
            EXPECT_FALSE(isEnabled(control(w, IDC_JUMP)));
            // An editable combo box may hand the focus to its inner edit field, so a child of the
            // box counts too.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == titleBox || titleBox->isAncestorOf(focus));
            EXPECT_EQ(windowCaption(w), "QUIVERMARK");
            EXPECT_FALSE(w->windowIcon().isNull());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { result = dlg.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Opening,
    testing::Values(OpeningCase{"EmptyList", {}, {}, "0"},
                    // Not sorted, although the template asks the box to sort; duplicates both kept.
                    OpeningCase{"ListOrder",
                                {{"Zeta", "http://z.example/"},
                                 {"alpha", "http://a.example/"},
                                 {"Zeta", "http://z2.example/"},
                                 {"日本語のページ", "http://j.example/"},
                                 {"", "http://no-title.example/"}},
                                {"Zeta", "alpha", "Zeta", "日本語のページ", ""},
                                "5"},
                    OpeningCase{"CountWithoutSeparators", numbered(1234), {}, "1234"}),
    [](const auto& info) { return info.param.name; });

// Up to 7 digits show whole; the label beside the field moves left with it.
TEST(MainWindow, CountFieldShowsTheWholeNumber) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(numbered(10000)));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* count = control(w, IDC_COUNT);
            EXPECT_EQ(textOf(count), "10000");
            EXPECT_TRUE(showsWhole(count, "10000"));
            // The field still holds 10000 here: this asks whether seven wide digits would fit,
            // without a list of that length.
            EXPECT_TRUE(showsWhole(count, "8888888"));
            EXPECT_LT(label(w, "リスト総数")->geometry().right(), count->geometry().left());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// Each way out ends the window with Cancel and writes neither file.
struct EndingCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*end)(QWidget* w);
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class Ending : public testing::TestWithParam<EndingCase> {};

TEST_P(Ending, EndsWithCancelAndWritesNothing) {
    TempCwd cwd;
    const std::string list = listFile({{"a", "http://a.example/"}}, "\n");
    writeFile(cwd.file("url.ini"), SETTINGS);
    writeFile(cwd.file("url.qvl"), list);

    // The inner block destroys the dialog before the files are read, so a write made while it is
    // torn down would be caught as well.
    int result = 0;
    {
        CLauncherDlg dlg;
        UiScript()
            .then([&](QWidget* w) {
                // Typing opens the search list, so the exit button and the close box are tried
                // with that list still open.
                typeText(control(w, IDC_TITLE_BOX), "a");
                GetParam().end(w);
            })
            .run([&] { result = dlg.DoModal(); });
    }
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(readFile(cwd.file("url.ini")), SETTINGS);
    EXPECT_EQ(readFile(cwd.file("url.qvl")), list);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Ending,
    testing::Values(EndingCase{"ExitButton", [](QWidget* w) { click(control(w, ID_APP_EXIT)); }},
                    // The first closes the search list that "a" opened.
                    EndingCase{"EscapeTwice",
                               [](QWidget* w) {
                                   pressKey(w, Qt::Key_Escape);
                                   pressKey(w, Qt::Key_Escape);
                               }},
                    EndingCase{"CloseBox", [](QWidget* w) { w->close(); }}),
    [](const auto& info) { return info.param.name; });

TEST(MainWindow, CreatesBothFilesInAnEmptyFolder) {
    TempCwd cwd;
    {
        CLauncherDlg dlg;
        UiScript().then([](QWidget* w) { pressKey(w, Qt::Key_Escape); }).run([&] {
            dlg.DoModal();
        });
    }
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile({}));
    // Compares the beginning alone; the home page written after the heading is left open.
    EXPECT_TRUE(readFile(cwd.file("url.ini")).starts_with("[Browser]\r\n\r\n[HOME PAGE]\r\n"));
}

// A list file that cannot be opened (here a folder of that name): the user is told once,
// before the window is used, and the window opens with an empty list.
TEST(MainWindow, TellsOnceOfAFileItCouldNotOpen) {
    TempCwd cwd;
    writeFile(cwd.file("url.ini"), SETTINGS);
    std::filesystem::create_directory(cwd.file("url.qvl"));

    CLauncherDlg dlg;
    // Steps are taken in the order the windows appear: the message box comes first, and a second
    // one would land in the step meant for the main window and fail there.
    UiScript()
        .then([](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "メッセージ");
            EXPECT_FALSE(messageText(box).isEmpty());
            answer(box, IDOK);
        })
        .then([](QWidget* w) {
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), QStringList());
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), "0");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace

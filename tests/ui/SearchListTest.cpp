#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>

#include <variant>

namespace {

const Entries ENTRIES = {
    {"Example English site", "http://example.org/en"},
    {"abc", "http://abc.example/"},
    {"GitHub - owner/project", "https://github.com/owner/project"},
    {"abd", "http://abd.example/"},
    {"lab notes", "http://lab.example/"},
    {"dup", "http://dup-first.example/"},
    {"dup", "http://dup-second.example/"},
    {"【公式】天気予報 | 東京", "http://tenki.example/"},
    {"GitHub", "https://github.com/"},
};

// Typing, or a key pressed in the title box.
using Act = std::variant<QString, int>;

void perform(QWidget* titleBox, const std::vector<Act>& acts) {
    for (const Act& act : acts) {
        if (const QString* text = std::get_if<QString>(&act))
            typeText(titleBox, *text);
        else
            pressKey(titleBox, std::get<int>(act));
    }
}

// What the user sees afterwards: the title box, the display field, and the search list's rows
// in view (none while it is closed) with the highlighted one.
struct Seen {
    QString text;
    QString selected;
    QString display;
    QStringList rows;
    int highlighted = -1;
};

struct KeysCase {
    const char* name;
    std::vector<Act> acts;
    Seen seen;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

void expectSeen(QWidget* w, const Seen& seen) {
    QWidget* rows = searchRows(); // once the list shows what was typed
    QWidget* titleBox = control(w, IDC_TITLE_BOX);
    EXPECT_EQ(textOf(titleBox), seen.text);
    EXPECT_EQ(selectedText(titleBox), seen.selected);
    EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), seen.display);
    EXPECT_EQ(rows ? items(rows) : QStringList(), seen.rows);
    if (rows) {
        EXPECT_EQ(currentRow(rows), seen.highlighted);
    }
}

// The main window over entries, driven by the script.
void runMainWindow(const Entries& entries, UiScript script) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(entries));
    CLauncherDlg dlg;
    script.run([&] { dlg.DoModal(); });
}

class Keys : public testing::TestWithParam<KeysCase> {};

// The search list never takes the focus: the window stays active, the title box focused.
TEST_P(Keys, MoveTheHighlightAndTheTitleBoxFollows) {
    runMainWindow(ENTRIES, UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        perform(titleBox, GetParam().acts);
        expectSeen(w, GetParam().seen);
        EXPECT_EQ(QApplication::activeWindow(), w);
        EXPECT_EQ(QApplication::focusWidget(), titleBox);
        click(control(w, ID_APP_EXIT));
    }));
}

const QStringList AB_ROWS = {"abc", "abd", "lab notes"};

INSTANTIATE_TEST_SUITE_P(
    SearchList, Keys,
    testing::Values(
        // Type-ahead's answer first and highlighted, so that Enter opens what it did before.
        KeysCase{"OpensWithTypeAheadsAnswerFirst",
                 {"ab"},
                 {"abc", "c", "http://abc.example/", AB_ROWS, 0}},
        // Without one the first row is highlighted and shows its URL, the typed text kept.
        KeysCase{"TheFirstRowWithoutAnAnswer",
                 {"english"},
                 {"english", "", "http://example.org/en", {"Example English site"}, 0}},
        KeysCase{"UpToTheFirstRowWithoutAnAnswerGivesBackTheTypedText",
                 {"github", Qt::Key_Down, Qt::Key_Up, Qt::Key_Up},
                 {"github",
                  "",
                  "https://github.com/owner/project",
                  {"GitHub - owner/project", "GitHub"},
                  0}},
        // A typed address without an answer highlights nothing until Down.
        KeysCase{
            "AnAddressWithoutAnAnswer", {"http://Lab"}, {"http://Lab", "", "", {"lab notes"}, -1}},
        KeysCase{"DownPutsTheTitleInAndShowsItsUrl",
                 {"ab", Qt::Key_Down},
                 {"abd", "", "http://abd.example/", AB_ROWS, 1}},
        KeysCase{"UpToTheFirstRowGivesBackTheCompletion",
                 {"ab", Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up},
                 {"abc", "c", "http://abc.example/", AB_ROWS, 0}},
        KeysCase{"DownStopsAtTheLastRow",
                 {"ab", Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
                 {"lab notes", "", "http://lab.example/", AB_ROWS, 2}},
        KeysCase{"UpAboveTheFirstRowGivesBackTheTypedAddress",
                 {"http://Lab", Qt::Key_Down, Qt::Key_Up},
                 {"http://Lab", "", "", {"lab notes"}, -1}},
        // Of two equal titles, the one highlighted shows its own URL.
        KeysCase{"SecondOfEqualTitles",
                 {"dup", Qt::Key_Down},
                 {"dup", "", "http://dup-second.example/", {"dup", "dup"}, 1}},
        KeysCase{"EscapeClosesAndGivesBackTheTypedText",
                 {"english", Qt::Key_Down, Qt::Key_Escape},
                 {"english", "", "", {}, -1}},
        KeysCase{"EscapeGivesBackTheCompletion",
                 {"ab", Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape},
                 {"abc", "c", "http://abc.example/", {}, -1}},
        // Backspace over the completion leaves "ab", no title: its first row is highlighted.
        KeysCase{"BackspaceOverTheCompletion",
                 {"ab", Qt::Key_Backspace},
                 {"ab", "", "http://abc.example/", AB_ROWS, 0}},
        KeysCase{"EmptiedByHandCloses",
                 {"ab", Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace},
                 {"", "", "", {}, -1}},
        KeysCase{"NothingMatchesCloses", {"zzz"}, {"zzz", "", "", {}, -1}},
        // With the list closed the box takes Down as before: the next item of its own list.
        KeysCase{"DownWithTheListClosedPicksTheBoxsNextItem",
                 {"english", Qt::Key_Escape, Qt::Key_Down},
                 {"Example English site", "", "http://example.org/en", {}, -1}},
        // Japanese, as an input method commits it.
        KeysCase{"JapaneseCommitted",
                 {"天気"},
                 {"天気", "", "http://tenki.example/", {"【公式】天気予報 | 東京"}, 0}}),
    [](const auto& info) { return info.param.name; });

// Page Down and Page Up move by the nine rows in view, which follow the highlight.
TEST(SearchList, PageKeysMoveByAPage) {
    runMainWindow(numbered(25), UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        typeText(titleBox, "T");
        EXPECT_EQ(searchCount(), "25件");
        for (const auto& [key, title, firstInView] :
             {std::tuple{Qt::Key_PageDown, "T10", "T02"},
              std::tuple{Qt::Key_PageDown, "T19", "T11"},
              std::tuple{Qt::Key_PageDown, "T25", "T17"}, std::tuple{Qt::Key_PageUp, "T16", "T16"},
              std::tuple{Qt::Key_PageUp, "T07", "T07"}, std::tuple{Qt::Key_PageUp, "T01", "T01"}}) {
            pressKey(titleBox, key);
            EXPECT_EQ(textOf(titleBox), title);
            ASSERT_NE(searchRows(), nullptr);
            EXPECT_EQ(items(searchRows()).size(), 9);
            EXPECT_EQ(items(searchRows()).value(0), firstInView);
            EXPECT_EQ(items(searchRows()).value(currentRow(searchRows())), title);
        }
        click(control(w, ID_APP_EXIT));
    }));
}

// With nothing highlighted (an address typed, which type-ahead does not complete in another
// case), Page Down highlights the last row in view, and Page Up from none highlights none.
TEST(SearchList, PageKeysFromNoneHighlighted) {
    runMainWindow(numbered(25), UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        typeText(titleBox, "http://t");
        ASSERT_NE(searchRows(), nullptr);
        EXPECT_EQ(currentRow(searchRows()), -1);
        pressKey(titleBox, Qt::Key_PageUp);
        EXPECT_EQ(currentRow(searchRows()), -1);
        EXPECT_EQ(textOf(titleBox), "http://t");
        pressKey(titleBox, Qt::Key_PageDown);
        EXPECT_EQ(textOf(titleBox), "T09");
        EXPECT_EQ(items(searchRows()).value(0), "T01");
        EXPECT_EQ(currentRow(searchRows()), 8);
        click(control(w, ID_APP_EXIT));
    }));
}

// The count under the rows, its thousands set apart.
TEST(SearchList, CountsTheMatches) {
    runMainWindow(numbered(1100), UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        for (const auto& [typed, count] :
             {std::pair{"T", "1,100件"}, std::pair{"T2", "110件"}, std::pair{"T25", "11件"}}) {
            replaceText(titleBox, typed);
            EXPECT_EQ(searchCount(), count) << typed;
        }
        click(control(w, ID_APP_EXIT));
    }));
}

// A text pasted far longer than anyone types: a word of 100,000 letters is searched as it is
// (C/Migemo would recurse once a letter), and the count says what of a long text was searched.
TEST(SearchList, APastedTextIsSearchedInPart) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve "
                              "thirteen fourteen fifteen sixteen";
    runMainWindow({{words, "http://words.example/"}}, UiScript().then([&](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        pasteText(titleBox, QString(100'000, 'n'));
        EXPECT_EQ(textOf(titleBox).size(), 100'000);
        EXPECT_EQ(searchRows(), nullptr);
        replaceText(titleBox, {});
        pasteText(titleBox, QString::fromStdString(words) + " seventeen");
        EXPECT_EQ(searchCount(), "1件（最初の16語で検索）");
        replaceText(titleBox, {});
        pasteText(titleBox, "one " + QString("e ").repeated(1'000));
        EXPECT_EQ(searchCount(), "1件（最初の1,000文字で検索）");
        click(control(w, ID_APP_EXIT));
    }));
}

// While an input method composes in the box, Down and Up are its own: the list's highlight
// stays. (Test events reach the box; ibus takes the keys before the box does.)
TEST(SearchList, KeysWhileComposingAreNotTheLists) {
    runMainWindow(ENTRIES, UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        typeText(titleBox, "ab");
        ASSERT_NE(searchRows(), nullptr);
        composeText(titleBox, "てん");
        for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            pressKey(titleBox, key);
            ASSERT_NE(searchRows(), nullptr);
            EXPECT_EQ(currentRow(searchRows()), 0);
        }
        composeText(titleBox, "");
        click(control(w, ID_APP_EXIT));
    }));
}

// Only an Escape with the list closed ends the program; Alt+Down opens the title box's own
// list, in list order, and closes the search list.
TEST(SearchList, EscapeTwiceAndAltDown) {
    runMainWindow(ENTRIES, UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        typeText(titleBox, "ab");
        pressKey(titleBox, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(searchRows(), nullptr);
        EXPECT_TRUE(qobject_cast<QComboBox*>(titleBox)->view()->isVisible());
        EXPECT_EQ(items(titleBox), titlesOf(ENTRIES));
        pressKeyInOpenList(titleBox, Qt::Key_Escape);

        pressKey(titleBox, Qt::Key_Backspace); // "ab" again
        ASSERT_NE(searchRows(), nullptr);
        pressKey(w, Qt::Key_Escape);
        EXPECT_EQ(searchRows(), nullptr);
        EXPECT_TRUE(w->isVisible());
        pressKey(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }));
}

// Another window over the main window (here quick add's entry dialog) closes the list.
TEST(SearchList, ClosesWhenTheWindowLosesTheFocus) {
    runMainWindow(ENTRIES, UiScript()
                               .then([](QWidget* w) {
                                   typeText(control(w, IDC_TITLE_BOX), "english");
                                   ASSERT_NE(searchRows(), nullptr);
                                   click(control(w, IDC_ADD));
                                   EXPECT_EQ(searchRows(), nullptr);
                                   click(control(w, ID_APP_EXIT));
                               })
                               .then([](QWidget* entry) {
                                   EXPECT_EQ(searchRows(), nullptr);
                                   click(control(entry, IDCANCEL));
                               }));
}

// The words' places in a title, Japanese among them, are marked on their rows.
TEST(SearchList, MarksWhatWasFound) {
    runMainWindow(ENTRIES, UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        typeText(titleBox, "owner git");
        ASSERT_NE(searchRows(), nullptr);
        QStringList marked = markedParts(searchRows(), 0);
        marked.sort();
        EXPECT_EQ(marked, QStringList({"Git", "owner"}));
        EXPECT_EQ(rowUrl(searchRows(), 0), "https://github.com/owner/project");
        replaceText(titleBox, "天気 東京");
        ASSERT_NE(searchRows(), nullptr);
        marked = markedParts(searchRows(), 0);
        marked.sort();
        EXPECT_EQ(marked, QStringList({"天気", "東京"}));
        click(control(w, ID_APP_EXIT));
    }));
}

// In the CP932 build the marks fall on the same characters: 予 ends in the byte of "\".
TEST(SearchList, MarksCp932Titles) {
    SetCodePage(CodePage::Cp932);
    runMainWindow({{"\x93\x56\x8b\x43\x97\x5c\x95\xf1", "http://tenki.example/"}}, // 天気予報
                  UiScript().then([](QWidget* w) {
                      typeText(control(w, IDC_TITLE_BOX), "予報");
                      ASSERT_NE(searchRows(), nullptr);
                      EXPECT_EQ(items(searchRows()), QStringList{"天気予報"});
                      EXPECT_EQ(markedParts(searchRows(), 0), QStringList{"予報"});
                      click(control(w, ID_APP_EXIT));
                  }));
    SetCodePage(CodePage::Utf8);
}

// As wide as the title box for short titles; a long one widens it up to the screen's edge.
// Fewer rows make it shorter again.
TEST(SearchList, SizedToItsRowsUnderTheBox) {
    const std::string longTitle = "long " + std::string(300, 'w');
    const Entries entries = {{"short", "http://s.example/"},
                             {"longer title", "http://l.example/"},
                             {longTitle, "http://w.example/"}};
    runMainWindow(entries, UiScript().then([](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        const auto listWindow = [] { return searchRows()->window()->geometry(); };
        typeText(titleBox, "o");
        ASSERT_NE(searchRows(), nullptr);
        const int threeRows = listWindow().height();
        typeText(titleBox, "r");
        ASSERT_NE(searchRows(), nullptr);
        EXPECT_EQ(items(searchRows()), QStringList{"short"});
        const QRect box(titleBox->mapToGlobal(QPoint(0, 0)), titleBox->size());
        EXPECT_EQ(listWindow().width(), box.width());
        EXPECT_EQ(listWindow().left(), box.left());
        EXPECT_GE(listWindow().top(), box.bottom());
        EXPECT_LT(listWindow().height(), threeRows);

        replaceText(titleBox, "long");
        ASSERT_NE(searchRows(), nullptr);
        EXPECT_GT(listWindow().width(), box.width());
        EXPECT_LE(listWindow().right(), titleBox->screen()->availableGeometry().right());
        click(control(w, ID_APP_EXIT));
    }));
}

// A title or URL wider than the screen is cut in its middle, where an ellipsis stands, and the
// list stays on the screen, though the main window reaches past its edge.
TEST(SearchList, ALongTitleIsCutInItsMiddleOnTheScreen) {
    const QString longTitle = "long start " + QString(300, 'w') + " end";
    const QString longUrl = "http://long.example/" + QString(300, 'u') + "/end";
    runMainWindow(
        {{longTitle.toStdString(), longUrl.toStdString()}}, UiScript().then([&](QWidget* w) {
            const QRect screen = w->screen()->availableGeometry();
            for (const int left : {screen.left() + 10, screen.right() - 100}) {
                SCOPED_TRACE(left);
                w->move(left, screen.top() + 50);
                settle();
                QWidget* titleBox = control(w, IDC_TITLE_BOX);
                replaceText(titleBox, "long");
                QWidget* rows = searchRows();
                ASSERT_NE(rows, nullptr);
                const QRect list = rows->window()->geometry();
                EXPECT_GE(list.left(), screen.left());
                EXPECT_LE(list.right(), screen.right());
                for (const auto& [shown, whole] : {std::pair{shownTitle(rows, 0), longTitle},
                                                   std::pair{shownUrl(rows, 0), longUrl}}) {
                    const qsizetype cut = shown.indexOf(u'…');
                    ASSERT_GT(cut, 10) << shown.toStdString();
                    EXPECT_TRUE(whole.startsWith(shown.left(cut)));
                    EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1)));
                    EXPECT_GT(shown.size() - cut, 4) << shown.toStdString();
                }
                EXPECT_LE(QFontMetrics(rows->font()).horizontalAdvance(shownTitle(rows, 0)),
                          rows->width());
            }
            pressKey(w, Qt::Key_Escape);
            click(control(w, ID_APP_EXIT));
        }));
}

// The main window over ENTRIES, with the stand-in browser.
class Opening : public StandInOpeners {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
        writeFile(cwd.file("url.ini"), settingsFile(m_browser, "http://home/"));
    }
};

struct OpenCase {
    const char* name;
    std::vector<Act> acts;
    std::string url;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class Enter : public Opening, public testing::WithParamInterface<OpenCase> {};

TEST_P(Enter, OpensTheHighlightedBookmarkAndClosesTheList) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            perform(titleBox, GetParam().acts);
            pressKey(titleBox, Qt::Key_Return);
            EXPECT_EQ(waitForCalls(1), Calls{{GetParam().url}});
            EXPECT_EQ(searchRows(), nullptr);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

INSTANTIATE_TEST_SUITE_P(
    SearchList, Enter,
    testing::Values(
        OpenCase{"TypeAheadsAnswer", {"ab"}, "http://abc.example/"},
        OpenCase{"DownThenEnter", {"ab", Qt::Key_Down}, "http://abd.example/"},
        OpenCase{"SecondOfEqualTitles", {"dup", Qt::Key_Down}, "http://dup-second.example/"},
        // Without an answer, the first row; a typed address as typed.
        OpenCase{"TheFirstRowWithoutAnAnswer", {"github"}, "https://github.com/owner/project"},
        OpenCase{"AnAddressWithoutAnAnswer", {"http://Lab"}, "http://Lab/"},
        OpenCase{"AnAddressThenDown", {"http://Lab", Qt::Key_Down}, "http://lab.example/"},
        // A whole URL typed is its own bookmark's, though a longer one comes first.
        OpenCase{"AWholeUrl", {"https://github.com/"}, "https://github.com/"},
        // Enter before the list has shown the new text's rows: not the old rows'
        // highlight, though its title is the text again.
        OpenCase{"BeforeTheListRepaints",
                 {"dup", Qt::Key_Down, Qt::Key_Backspace, "p"},
                 "http://dup-first.example/"},
        // Type-ahead's answer for an address is opened completed, as before.
        OpenCase{"CompletedAddress", {"http://lab"}, "http://lab.example/"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Opening, AClickOnARowOpensThatBookmark) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeText(titleBox, "dup");
            clickItem(searchRows(), 1);
            EXPECT_EQ(waitForCalls(1), Calls{{"http://dup-second.example/"}});
            EXPECT_EQ(searchRows(), nullptr);
            EXPECT_EQ(textOf(titleBox), "dup");
            EXPECT_EQ(QApplication::focusWidget(), titleBox);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A click on a row of a list scrolled down opens the bookmark on that row.
TEST_F(Opening, AClickOnAScrolledListOpensTheRowClicked) {
    writeFile(cwd.file("url.qvl"), listFile(numbered(25)));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeText(titleBox, "T");
            pressKey(titleBox, Qt::Key_PageDown);
            pressKey(titleBox, Qt::Key_PageDown);
            ASSERT_NE(searchRows(), nullptr);
            ASSERT_EQ(items(searchRows()).value(1), "T12");
            clickItem(searchRows(), 1);
            EXPECT_EQ(waitForCalls(1), Calls{{"http://T12.example/"}});
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace

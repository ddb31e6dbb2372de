#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <tuple>
#include <variant>

namespace {

const Entries ENTRIES = {
    {"", ""}, // empty entries are never completed
    {"Apple", "http://apple.example/"},
    {"abc", "http://abc.example/"},
    {"ab", "http://ab.example/"},
    {"xa", "http://xa.example/"},
    {"xb", "http://xb.example/"},
    {"home notes", "http://notes.example/"},
    {"dup", "http://dup-first.example/"},
    {"dup", "http://dup-second.example/"},
    {"日本語のページ", "http://nihongo.example/"},
    {"Other", "http://title.example/"},
    {"http://title.example/", "http://real.example/"}, // a title that reads as an address
    {"GitHub - owner/project", "https://github.com/owner/project"},
    {"GitHub", "https://github.com/"},
};

// One thing the user does in the title box: type text, or press a key.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Act = std::variant<QString, Key>;

void perform(QWidget* titleBox, const std::vector<Act>& acts) {
    for (const Act& act : acts) {
        if (const QString* text = std::get_if<QString>(&act))
            typeText(titleBox, *text);
        else
            pressKey(titleBox, std::get<Key>(act).key, std::get<Key>(act).modifiers);
    }
}

// What the user sees afterwards.
struct Seen {
    QString text;
    QString selected;
    QString display;
    bool jumpEnabled;
};

struct TypingCase {
    const char* name;
    std::vector<Act> acts;
    Seen seen;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

// Each test ends with the exit button: while the search list is open under the title box,
// Escape closes that list first.
class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, CompletesFromTheList) {
    const TypingCase& c = GetParam();
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));

    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            perform(titleBox, c.acts);
            EXPECT_EQ(textOf(titleBox), c.seen.text);
            EXPECT_EQ(selectedText(titleBox), c.seen.selected);
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), c.seen.display);
            EXPECT_EQ(isEnabled(control(w, IDC_JUMP)), c.seen.jumpEnabled);
            click(control(w, ID_APP_EXIT));
        })
        .run([&] { dlg.DoModal(); });
}

const Key BACKSPACE{Qt::Key_Backspace};
const Key SELECT_LEFT{Qt::Key_Left, Qt::ShiftModifier};
const Key END{Qt::Key_End};

INSTANTIATE_TEST_SUITE_P(
    TitleBox, Typing,
    testing::Values(
        // Case-sensitive, and the first match in list order, not the shortest.
        TypingCase{"FirstMatchInListOrder", {"a"}, {"abc", "bc", "http://abc.example/", true}},
        TypingCase{"WholeTitle", {"Apple"}, {"Apple", "", "http://apple.example/", true}},
        // A whole title or URL is its own entry's, though a longer one comes first: typed a
        // key at a time, the text passes through that longer one's completion.
        TypingCase{"WholeTitleOfALaterEntry", {"ab"}, {"ab", "", "http://ab.example/", true}},
        TypingCase{"WholeUrlOfALaterEntry",
                   {"https://github.com/"},
                   {"https://github.com/", "", "GitHub", true}},
        // The text then equals the previous one: the display keeps the completed entry.
        TypingCase{
            "BackspaceOverSelection", {"a", BACKSPACE}, {"a", "", "http://abc.example/", true}},
        TypingCase{"Shortening", {"abc", BACKSPACE}, {"ab", "", "", true}},
        TypingCase{"EmptiedByHand", {"a", BACKSPACE, BACKSPACE}, {"", "", "", false}},
        // "xb" is a title, but a replacement of the same length never completes.
        TypingCase{"SameLengthReplacement", {"xa", SELECT_LEFT, "b"}, {"xb", "", "", true}},
        TypingCase{"NoMatchLeavesTheText", {"q"}, {"q", "", "", true}},
        // Titles are searched until a whole scheme is typed, then the URLs.
        TypingCase{"TitleBeforeTheScheme",
                   {"h"},
                   {"home notes", "ome notes", "http://notes.example/", true}},
        TypingCase{"UrlsOnceTheSchemeIsTyped",
                   {"http://ab"},
                   {"http://abc.example/", "c.example/", "abc", true}},
        // The completed text's form decides where its other half is looked up.
        TypingCase{"ATitleThatReadsAsAnAddressShowsTheTitleOfThatUrl",
                   {"htt"},
                   {"http://title.example/", "p://title.example/", "Other", true}},
        // Completion counts characters the code page's way: 6 bytes typed, 3 characters.
        TypingCase{"JapaneseCommitted",
                   {"日本"},
                   {"日本語のページ", "語のページ", "http://nihongo.example/", true}}),
    [](const auto& info) { return info.param.name; });

TEST(TitleBox, NothingIsCompletedWhileTextIsComposed) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));

    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            composeText(titleBox, "日本");
            EXPECT_EQ(selectedText(titleBox), "");
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "");
            EXPECT_FALSE(textOf(titleBox).contains("語"));

            typeText(titleBox, "日本");
            EXPECT_EQ(textOf(titleBox), "日本語のページ");
            EXPECT_EQ(selectedText(titleBox), "語のページ");
            click(control(w, ID_APP_EXIT));
        })
        .run([&] { dlg.DoModal(); });
}

TEST(TitleBox, PickingAnItemShowsItsFirstEntryAndKeepsThePreviousText) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));

    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            QWidget* display = control(w, IDC_DISPLAY);
            typeText(titleBox, "abc");

            selectComboItem(titleBox, 8); // the second "dup"
            EXPECT_EQ(textOf(display), "http://dup-first.example/");
            EXPECT_TRUE(isEnabled(control(w, IDC_JUMP)));

            // Still compared with "abc", the last text typed: "Appl" is longer and completes.
            selectComboItem(titleBox, 1);
            EXPECT_EQ(textOf(display), "http://apple.example/");
            perform(titleBox, {END, BACKSPACE});
            EXPECT_EQ(textOf(titleBox), "Apple");
            EXPECT_EQ(selectedText(titleBox), "e");
            click(control(w, ID_APP_EXIT));
        })
        .run([&] { dlg.DoModal(); });
}

// In the open list the arrow keys change the selection, as a pick does; Return closes the list.
TEST(TitleBox, ArrowKeysInTheOpenListChangeTheSelectionAndTheFieldsFollow) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));

    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            QWidget* display = control(w, IDC_DISPLAY);
            pressKey(titleBox, Qt::Key_Down, Qt::AltModifier);
            for (const auto& [key, title, url] :
                 {std::tuple{Qt::Key_Down, "", ""},
                  std::tuple{Qt::Key_Down, "Apple", "http://apple.example/"},
                  std::tuple{Qt::Key_Down, "abc", "http://abc.example/"},
                  std::tuple{Qt::Key_Up, "Apple", "http://apple.example/"}}) {
                pressKeyInOpenList(titleBox, key);
                EXPECT_EQ(textBytes(titleBox), title);
                EXPECT_EQ(textBytes(display), url);
                EXPECT_TRUE(isEnabled(control(w, IDC_JUMP)));
            }
            pressKeyInOpenList(titleBox, Qt::Key_Return);
            EXPECT_EQ(textBytes(titleBox), "Apple");
            EXPECT_EQ(textBytes(display), "http://apple.example/");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A refill (here: another list file chosen in the settings) leaves the previous text as the
// user last typed it.
TEST(TitleBox, PreviousTextOutlastsARefill) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    writeFile(cwd.file("other.qvl"), listFile({{"abcdef", "http://abcdef.example/"}}));

    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            QWidget* display = control(w, IDC_DISPLAY);
            typeText(titleBox, "abc");
            click(control(w, IDC_SETTINGS));

            EXPECT_EQ(items(titleBox), QStringList{"abcdef"});
            EXPECT_EQ(textOf(display), "http://abc.example/");
            typeText(titleBox, "a"); // not longer than "abc"
            EXPECT_EQ(textOf(titleBox), "a");
            EXPECT_EQ(textOf(display), "");
            typeText(titleBox, "b"); // longer than "a"
            EXPECT_EQ(textOf(titleBox), "abcdef");
            EXPECT_EQ(selectedText(titleBox), "cdef");
            EXPECT_EQ(textOf(display), "http://abcdef.example/");
            click(control(w, ID_APP_EXIT));
        })
        .then([](QWidget* settings) {
            click(control(settings, IDC_BROWSE_DATA_FILE));
            click(control(settings, IDOK));
        })
        .then([&](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(cwd.file("other.qvl").string()));
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace

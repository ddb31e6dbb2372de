/*
 * Drives a quick add from the main window's add button through the entry dialog to the bytes of
 * the list file. The scripts' first step works on the main window and its click on the add button
 * opens the entry dialog, which the second step fills in or cancels. The click returns once that
 * dialog is done, so the lines after it check the outcome while the window is still open. The
 * tests share only the starting entries; each has its own folder, and the ones that loop over
 * cases reuse that folder from case to case.
 */
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Beta's ftp address lets a stored URL be typed that would otherwise be offered as a new one.
const Entries STORED = {{"Alpha", "http://alpha.example/"}, {"Beta", "ftp://beta.example/"}};

// The main window on a list file of two entries in a fresh folder.
class QuickAddTest : public testing::Test {
protected:
    // Runs before the test's body, so the file exists before a window is made or the file's mode
    // is changed.
    QuickAddTest() { writeFile(cwd.file("url.qvl"), listFile(STORED)); }

    // A new window for each run, so no text or entry held only in memory passes from one case to
    // the next.
    void run(UiScript& script) {
        CLauncherDlg dlg;
        script.run([&] { dlg.DoModal(); });
    }

    std::string listBytes() const { return readFile(cwd.file("url.qvl")); }

    TempCwd cwd;
};

TEST_F(QuickAddTest, OffersTheTitleBoxTextAsUrlOrTitleUnlessStored) {
    struct Case {
        const char* typed;
        const char* title;
        const char* url;
    };
    const Case cases[] = {
        {"ftp://files.example/pub", "", "ftp://files.example/pub"},
        {"Alpha", "", "http://"},
        {"ftp://beta.example/", "", "http://"},
        {"", "", "http://"},
        {"  http://x.example/", "  http://x.example/", "http://"},
        {"新しい項目", "新しい項目", "http://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UiScript script;
        script
            .then([&](QWidget* w) {
                typeText(control(w, IDC_TITLE_BOX), QString::fromUtf8(c.typed));
                click(control(w, IDC_ADD));
                // Cancelled: the window keeps its text, and Jump follows it.
                EXPECT_EQ(textBytes(control(w, IDC_TITLE_BOX)), c.typed);
                // Jump is enabled for any typed text, stored or not; only the empty case expects
                // it disabled.
                EXPECT_EQ(isEnabled(control(w, IDC_JUMP)), *c.typed != '\0');
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* entry) {
                EXPECT_EQ(textBytes(control(entry, IDC_WORK)), "追加作業");
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), c.title);
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_URL)), c.url);
                pressKey(entry, Qt::Key_Escape);
            });
        run(script);
        EXPECT_EQ(listBytes(), listFile(STORED));
    }
}

// The list file is written before the main window regains control, and the window shows
// entry 1: the new entry at the head, the old first entry when the new one went to the end.
TEST_F(QuickAddTest, ConfirmedAddWritesTheListFileAtOnceAndShowsEntryOne) {
    struct Case {
        const char* title;
        const char* url; // replaces "http://"
        bool bAtEnd;
        const char* storedTitle;
        const char* storedUrl;
    };
    // "gamma.example" gains both the scheme and the closing slash, while a full address with a
    // path stays as typed. A title starting with "mailto:" in either case puts "mailto:" before
    // the address, but only the lower-case one also gains " (E-mail Address)". With the title
    // "Bob" the address brings its own scheme and both are kept.
    const Case cases[] = {
        {"Gamma", "gamma.example", false, "Gamma", "http://gamma.example/"},
        {"Gamma", "http://gamma.example/a.html", true, "Gamma", "http://gamma.example/a.html"},
        {"mailto:bob", "bob@example.com", false, "mailto:bob (E-mail Address)",
         "mailto:bob@example.com"},
        {"MAILTO:bob", "bob@example.com", false, "MAILTO:bob", "mailto:bob@example.com"},
        {"Bob", "mailto:bob@example.com", false, "Bob", "mailto:bob@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << (c.bAtEnd ? " at the end" : ""));
        // The case before left three entries in the file; without this reset the count of 3 below
        // would fail from the second case on.
        writeFile(cwd.file("url.qvl"), listFile(STORED));
        Entries expected = STORED;
        expected.insert(c.bAtEnd ? expected.end() : expected.begin(), {c.storedTitle, c.storedUrl});
        UiScript script;
        script
            .then([&](QWidget* w) {
                click(control(w, IDC_ADD));
                EXPECT_EQ(listBytes(), listFile(expected));
                EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(expected));
                // With the new entry at the end, entry 1 is still Alpha; otherwise it is the one
                // just added.
                EXPECT_EQ(textBytes(control(w, IDC_TITLE_BOX)), expected[0].first);
                EXPECT_EQ(textBytes(control(w, IDC_DISPLAY)), expected[0].second);
                EXPECT_EQ(textBytes(control(w, IDC_COUNT)), "3");
                EXPECT_TRUE(isEnabled(control(w, IDC_JUMP)));
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* entry) {
                typeText(control(entry, IDC_ENTRY_TITLE), c.title);
                replaceText(control(entry, IDC_ENTRY_URL), c.url);
                if (c.bAtEnd)
                    click(control(entry, IDC_ADD_AT_END));
                click(control(entry, IDOK));
            });
        run(script);
    }
}

// A field holds any length of text, beyond the 32,767 characters Qt's fields keep by default.
TEST_F(QuickAddTest, APastedMegabyteTitleIsStoredWhole) {
    // Two characters of three UTF-8 bytes each and 1,048,576 x's make 1,048,582 bytes.
    const std::string title = "長い" + std::string(1 << 20, 'x');
    UiScript script;
    script
        .then([&](QWidget* w) {
            pasteText(control(w, IDC_TITLE_BOX), QString::fromStdString(title));
            EXPECT_EQ(textBytes(control(w, IDC_TITLE_BOX)).size(), title.size());
            click(control(w, IDC_ADD));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* entry) {
            // Comparing to a bool keeps a failure from printing two megabyte strings; the file
            // check at the end does the same.
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)) == title, true);
            // Moves the caret to the end and drops any selection, so the "!" is added to the title
            // and does not replace it.
            pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_End);
            pasteText(control(entry, IDC_ENTRY_TITLE), "!");
            typeText(control(entry, IDC_ENTRY_URL), "long.example");
            click(control(entry, IDOK));
        });
    run(script);
    Entries expected = STORED;
    expected.insert(expected.begin(), {title + "!", "http://long.example/"});
    EXPECT_EQ(listBytes() == listFile(expected), true);
}

// The store refuses to replace a list file that its mode makes read-only, even for root. The
// entry lives on in the window only, so ending the window asks first.
TEST_F(QuickAddTest, FailedWriteShowsTheFileErrorAndLeavesTheFileAlone) {
    std::filesystem::permissions(cwd.file("url.qvl"), std::filesystem::perms(0444));
    UiScript script;
    // The third step answers the error box while the first is still inside its click on the add
    // button. The last two answer the questions raised by Escape and then by the exit button.
    script
        .then([&](QWidget* w) {
            click(control(w, IDC_ADD));
            // The window still shows what the store holds.
            EXPECT_EQ(textBytes(control(w, IDC_TITLE_BOX)), "Gamma");
            // Two entries from the file and Gamma, which only the window holds.
            EXPECT_EQ(textBytes(control(w, IDC_COUNT)), "3");
            pressKey(w, Qt::Key_Escape);
            // The first question was answered No, so the window is still open and has not lost the
            // entry.
            EXPECT_EQ(textBytes(control(w, IDC_COUNT)), "3");
            click(control(w, ID_APP_EXIT));
        })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "Gamma");
            typeText(control(entry, IDC_ENTRY_URL), "gamma.example");
            click(control(entry, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_TRUE(messageText(box).contains("url.qvl")) << messageText(box).toStdString();
            answer(box, IDOK);
        })
        .then([](QWidget* question) {
            EXPECT_TRUE(messageText(question).contains("保存されていない登録が 1 件"))
                << messageText(question).toStdString();
            // No keeps the window running, so the first step can go on to the exit button, whose
            // question gets Yes.
            answer(question, IDNO);
        })
        .then([](QWidget* question) { answer(question, IDYES); });
    run(script);
    EXPECT_EQ(listBytes(), listFile(STORED));
}

} // namespace

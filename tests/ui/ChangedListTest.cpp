// Saves after another program changed the list or settings file: a quick add joins what the
// file holds now; the list editor and a list switch ask before they write over it.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"
#include "tests/ui/SettingsFile.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The list each test starts from. The dialogs have read it before the file is replaced under them.
const Entries STORED = {{"Alpha", "http://alpha.example/"}, {"Beta", "ftp://beta.example/"}};
// What the other program wrote: one entry more, and a URL changed.
const Entries ARRIVED = {{"Gamma", "http://gamma.example/"},
                         {"Alpha", "http://alpha.example/"},
                         {"Beta", "ftp://beta.example/new"}};

// Takes the list by value, so the constants stay as they are. With ARRIVED, bAtEnd false and
// Delta, the result is Delta, Gamma, Alpha, Beta.
Entries with(Entries entries, bool bAtEnd, std::pair<std::string, std::string> entry) {
    entries.insert(bAtEnd ? entries.end() : entries.begin(), std::move(entry));
    return entries;
}

// Starts each test from STORED. Tests that loop put the file back themselves, because the pass
// before has changed it.
class ChangedListTest : public ListEditFixture {
protected:
    ChangedListTest() { load(STORED); }

    // Runs the script on a new main window each time, so no pass inherits a list read by an
    // earlier one. A step whose click opens a modal window is held inside that click while the
    // later steps run, then goes on with its own checks.
    void runMain(UiScript& script) {
        CLauncherDlg dlg;
        script.run([&] { dlg.DoModal(); });
    }
};

TEST_F(ChangedListTest, QuickAddJoinsWhatAnotherProgramWroteMeanwhile) {
    for (const bool bAtEnd : {false, true}) {
        SCOPED_TRACE(bAtEnd ? "at the end" : "at the head");
        // The previous pass left Delta in the file, which would make the second add a duplicate.
        writeFile(cwd.file("url.qvl"), listFile(STORED));
        // Built on ARRIVED, not STORED: the new entry must join the other program's list, with
        // Gamma and Beta's new URL kept.
        const Entries expected = with(ARRIVED, bAtEnd, {"Delta", "http://delta.example/"});
        UiScript script;
        script
            .then([&](QWidget* w) {
                // Returns only after the entry dialog has closed, so the lines below see the
                // finished save. Three arrived entries and Delta give the count of 4.
                click(control(w, IDC_ADD));
                EXPECT_EQ(listBytes(), listFile(expected));
                EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(expected));
                EXPECT_EQ(textOf(control(w, IDC_COUNT)), "4");
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* entry) {
                typeText(control(entry, IDC_ENTRY_TITLE), "Delta");
                replaceText(control(entry, IDC_ENTRY_URL), "delta.example");
                if (bAtEnd)
                    click(control(entry, IDC_ADD_AT_END));
                // Must come after the dialog is open and before OK, so that the change falls
                // between reading the list and saving it.
                replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
                click(control(entry, IDOK));
            });
        runMain(script);
    }
}

// The title the user typed is new to the list the dialog checked, but not to the file.
TEST_F(ChangedListTest, QuickAddOfWhatAnotherProgramAddedSaysSoAndAsksAgain) {
    UiScript script;
    script
        .then([&](QWidget* w) {
            click(control(w, IDC_ADD));
            // The refused entry leaves the other program's file byte for byte as it was.
            EXPECT_EQ(listBytes(), listFile(ARRIVED));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* entry) {
            // Gamma is in ARRIVED but not in STORED, so the dialog's own check lets it pass and
            // the clash appears only at the save. The URL differs from Gamma's, so the message
            // names the title alone.
            typeText(control(entry, IDC_ENTRY_TITLE), "Gamma");
            replaceText(control(entry, IDC_ENTRY_URL), "http://other-gamma.example/");
            replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
            click(control(entry, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box), "そのタイトルは存在します。\n入力しなおしてください。");
            answer(box, IDOK);
        })
        .then([](QWidget* entry) {
            // The user gets both texts back to correct. Escape gives up the add, and only then
            // does the click in the first step return.
            EXPECT_EQ(textOf(control(entry, IDC_ENTRY_TITLE)), "Gamma");
            EXPECT_EQ(textOf(control(entry, IDC_ENTRY_URL)), "http://other-gamma.example/");
            pressKey(entry, Qt::Key_Escape);
        });
    runMain(script);
}

// Beta moved up in the editor, then another program replaced the file.
TEST_F(ChangedListTest, TheListEditorAsksBeforeWritingOverAnotherProgramsChange) {
    const Entries edited = {STORED[1], STORED[0]};
    // The file member is what both the list file and the store must hold afterwards: the edited
    // order after Yes, the other program's list after No.
    struct Case {
        const char* name;
        int button;
        int answer;
        Entries file;
    };
    const Case cases[] = {
        {"save, yes", IDC_SAVE, IDYES, edited},
        {"save, no", IDC_SAVE, IDNO, ARRIVED},
        {"OK, yes", IDOK, IDYES, edited},
        {"OK, no", IDOK, IDNO, ARRIVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(STORED);
        UiScript script;
        script
            .then([&](QWidget* dlg) {
                QWidget* list = control(dlg, IDC_TITLE_LIST);
                clickItem(list, 1);
                // Moves Beta above Alpha, which gives the editor a change of its own to save.
                // Without one there would be nothing to ask about.
                click(control(dlg, IDC_UP));
                replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
                click(control(dlg, c.button));
                EXPECT_EQ(listBytes(), listFile(c.file));
                // After No the store must follow the file too; otherwise a later save would bring
                // the dropped edit back.
                EXPECT_EQ(storeEntries(), c.file);
                // Save leaves the editor open, so its list can be checked and it needs Escape. OK
                // has ended the dialog, and its controls must not be touched any more.
                if (c.button == IDC_SAVE) {
                    EXPECT_EQ(items(list), titlesOf(c.file));
                    // After either answer the editor matches the file, so nothing is left to save.
                    EXPECT_FALSE(isEnabled(control(dlg, IDC_SAVE)));
                    pressKey(dlg, Qt::Key_Escape);
                }
            })
            .then([&](QWidget* box) {
                EXPECT_TRUE(messageText(box).contains("ほかのプログラムによって変更されています"));
                EXPECT_EQ(windowCaption(box), "確認");
                answer(box, c.answer);
            });
        run(script);
    }
}

// "はい" was the answer for the list the question was about; one that came while the question
// was open is asked about in turn.
TEST_F(ChangedListTest, AListChangedAgainWhileTheQuestionIsOpenIsAskedAboutAgain) {
    const Entries edited = {STORED[1], STORED[0]};
    const Entries again = {{"Epsilon", "http://epsilon.example/"}};
    for (const int second : {IDYES, IDNO}) {
        SCOPED_TRACE(second == IDYES ? "yes, yes" : "yes, no");
        load(STORED);
        // Counts the question boxes, so that the test also fails if the second question is not
        // asked.
        int asked = 0;
        UiScript script;
        script
            .then([&](QWidget* dlg) {
                clickItem(control(dlg, IDC_TITLE_LIST), 1);
                click(control(dlg, IDC_UP));
                replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
                click(control(dlg, IDOK));
            })
            .then([&](QWidget* box) {
                ++asked;
                // A third list arrives before the first Yes is given. That Yes was about ARRIVED
                // and must not be used to overwrite Epsilon.
                replaceByRename(cwd.file("url.qvl"), listFile(again));
                answer(box, IDYES);
            })
            .then([&](QWidget* box) {
                ++asked;
                EXPECT_TRUE(messageText(box).contains("ほかのプログラムによって変更されています"));
                answer(box, second);
            });
        run(script);
        EXPECT_EQ(asked, 2);
        // Yes twice writes Beta, Alpha. Yes then No leaves the single Epsilon entry in the file.
        EXPECT_EQ(listBytes(), listFile(second == IDYES ? edited : again));
    }
}

// The same edit as in the tests above, but with the file left alone. The script has no step for a
// question box.
TEST_F(ChangedListTest, AnUnchangedFileIsSavedWithoutAQuestion) {
    UiScript script;
    script.then([&](QWidget* dlg) {
        clickItem(control(dlg, IDC_TITLE_LIST), 1);
        click(control(dlg, IDC_UP));
        click(control(dlg, IDOK));
    });
    run(script);
    EXPECT_EQ(listBytes(), listFile({STORED[1], STORED[0]}));
}

// Changing the data file in the settings saves the old list first, and that save is what may
// overwrite ARRIVED. The answer decides only about the old file: the switch to other.qvl goes
// ahead either way.
TEST_F(ChangedListTest, SwitchingListsAsksBeforeWritingOverTheOldOne) {
    const Entries other = {{"x", "http://x.example/"}};
    for (const int reply : {IDYES, IDNO}) {
        SCOPED_TRACE(reply == IDYES ? "yes" : "no");
        writeFile(cwd.file("url.qvl"), listFile(STORED));
        writeFile(cwd.file("other.qvl"), listFile(other));
        UiScript script;
        script
            .then([&](QWidget* w) {
                click(control(w, IDC_SETTINGS));
                EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(other));
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* settingsDlg) {
                replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
                click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
                click(control(settingsDlg, IDOK));
            })
            .then([&](QWidget* chooser) {
                chooseFile(chooser, QString::fromStdString(cwd.file("other.qvl")));
            })
            .then([&](QWidget* box) { answer(box, reply); });
        runMain(script);
        // Yes puts STORED back over the other program's list, and No keeps ARRIVED. The list
        // switched to is only read, so its bytes stay the same.
        EXPECT_EQ(listBytes(), listFile(reply == IDYES ? STORED : ARRIVED));
        EXPECT_EQ(readFile(cwd.file("other.qvl")), listFile(other));
    }
}

// One setting changed: the home page another program wrote stays.
TEST_F(ChangedListTest, ANewBrowserKeepsTheHomePageAnotherProgramWrote) {
    writeFile(cwd.file("browser"), "");
    // The stand-alone file is empty; the owner's execute permission makes it pass for a program.
    fs::permissions(cwd.file("browser"), fs::perms::owner_all);
    UiScript script;
    script
        .then([&](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* settingsDlg) {
            // The settings dialog is already open with the old home page. Writing back all its
            // fields at OK would undo this new one.
            replaceByRename(cwd.file("url.ini"), settingsFile("", "http://new-home.example/"));
            click(control(settingsDlg, IDC_BROWSE_BROWSER));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(cwd.file("browser")));
        });
    runMain(script);
    // The result is a merge: the browser comes from the dialog, the home page from the file.
    EXPECT_EQ(readFile(cwd.file("url.ini")),
              settingsFile(cwd.file("browser").string(), "http://new-home.example/"));
}

} // namespace

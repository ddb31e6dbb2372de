/*
 * Drives the settings dialog through the main window and checks what OK, Escape and the choosers
 * leave in the window and on disk. The fixture writes a list file and a browser file into a
 * temporary folder, and a test adds url.ini with useBrowser before it creates the main window. A
 * UiScript then hands each window, in the order in which they open, to the next step. A click that
 * opens a dialog returns only once the later steps have closed it, so the lines after such a click
 * see the outcome. The files are compared byte for byte after DoModal returns, and the last test
 * also watches the folder locks.
 */
#include "app/LauncherDlg.h"
#include "instance/FolderLock.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QTextDocumentFragment>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The home page each test starts with. Tests that change only the browser expect it back unchanged
// in url.ini.
const std::string HOME = "http://home.example/";
// Both titles hold an "o", but only "one" starts with it, which the test that types "o" relies on.
const Entries ENTRIES = {{"one", "http://one.example/"}, {"two", "http://two.example/"}};

// Both files start with line feeds alone: a rewrite (CR LF) always shows.
class Settings : public testing::Test {
protected:
    // The browser file only has to exist and be executable: no test here opens an address. The
    // execute permission is added, so the other permission bits stay as they were.
    void SetUp() override {
        writeFile(cwd.file("browser"), "#!/bin/sh\n");
        fs::permissions(cwd.file("browser"), fs::perms::owner_all, fs::perm_options::add);
        writeFile(cwd.file("url.qvl"), listFile(ENTRIES, "\n"));
    }
    // Writes url.ini anew, with an empty string for no browser. It comes before the CLauncherDlg
    // in each test, so that the window starts from these settings. Loops call it in each round to
    // undo what the round before stored.
    void useBrowser(const std::string& browser) {
        writeFile(cwd.file("url.ini"), settingsFile(browser, HOME, "\n"));
    }
    // The full path as the dialog's fields show it. The file need not exist: "new.qvl" is asked
    // for before anything has written it.
    QString path(const char* name) const { return QString::fromStdString(cwd.file(name).string()); }
    // The main window's step: opens the settings, and ends the program once they close.
    static void openSettings(QWidget* w) {
        // Returns when the settings dialog has closed, so the Escape below reaches the main window
        // and not the dialog. Without that Escape DoModal would not return and the test would
        // hang.
        click(control(w, IDC_SETTINGS));
        pressKey(w, Qt::Key_Escape);
    }

    // GoogleTest builds a new fixture object for each test, so files do not carry over from one
    // test to another. Rounds of a loop inside one test do share the folder.
    TempCwd cwd;
};

// What the user does in the settings dialog, and how it ends.
struct NoChangeCase {
    // Also the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Whether url.ini names the fixture's browser file at the start. False stores an empty
    // browser.
    bool bBrowserSet;
    const char* chooseBrowser;  // in the browser chooser, or null
    const char* chooseDataFile; // in the list-file chooser, or null
    bool bOK;                   // else Escape
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's bytes.
void PrintTo(const NoChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Settings is already a testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second testing::Test base.
class NoChange : public Settings, public testing::WithParamInterface<NoChangeCase> {};

TEST_P(NoChange, RewritesNothing) {
    const NoChangeCase& c = GetParam();
    useBrowser(c.bBrowserSet ? cwd.file("browser").string() : "");
    // Taken after the setup and before the window exists. A rewrite with the same content would
    // still differ from these, by its line ends.
    const std::string settings = readFile(cwd.file("url.ini"));
    const std::string list = readFile(cwd.file("url.qvl"));

    CLauncherDlg dlg;
    UiScript script;
    // This step is suspended inside its first click while all the steps added below run. The
    // titles are therefore checked after the dialog has closed, by OK or by Escape.
    script.then([](QWidget* w) {
        click(control(w, IDC_SETTINGS));
        EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), (QStringList{"one", "two"}));
        pressKey(w, Qt::Key_Escape);
    });
    script.then([&](QWidget* settingsDlg) {
        // The browser is browsed for first, then the list file. The chooser steps below must be
        // added in that same order, since they are matched to windows as these open.
        if (c.chooseBrowser)
            click(control(settingsDlg, IDC_BROWSE_BROWSER));
        if (c.chooseDataFile)
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
        if (c.bOK)
            click(control(settingsDlg, IDOK));
        else
            pressKey(settingsDlg, Qt::Key_Escape);
    });
    // Adds a step only for a chooser that opens; a step without a window would be left over. The
    // pointer is captured by value because the loop variable is gone by the time the script runs.
    for (const char* chosen : {c.chooseBrowser, c.chooseDataFile}) {
        if (chosen)
            script.then([&, chosen](QWidget* chooser) { chooseFile(chooser, path(chosen)); });
    }
    script.run([&] { dlg.DoModal(); });

    EXPECT_EQ(readFile(cwd.file("url.ini")), settings);
    EXPECT_EQ(readFile(cwd.file("url.qvl")), list);
    // Nothing may be saved at the default place either, where a comparison of url.ini alone would
    // not show it.
    EXPECT_FALSE(fs::exists(CPreferences::DefaultPath()));
}

// "SameBrowser" and "SameListFile" choose what is already in use, so OK finds nothing new to
// store. "ChosenThenEscape" chooses two new files, and Escape has to drop both.
INSTANTIATE_TEST_SUITE_P(
    SettingsDialog, NoChange,
    testing::Values(NoChangeCase{"NoBrowserOK", false, nullptr, nullptr, true},
                    NoChangeCase{"SameBrowser", true, "browser", nullptr, true},
                    NoChangeCase{"SameListFile", false, nullptr, "url.qvl", true},
                    NoChangeCase{"ChosenThenEscape", false, "browser", "other.qvl", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Settings, ShowsNoneAndTheFullListPath) {
    useBrowser("");
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([&](QWidget* settingsDlg) {
            EXPECT_EQ(windowCaption(settingsDlg), "設定");
            EXPECT_EQ(textOf(control(settingsDlg, IDC_BROWSER)), "(none)");
            // The field shows the whole path although nothing was chosen in this run.
            EXPECT_EQ(textOf(control(settingsDlg, IDC_DATA_FILE)), path("url.qvl"));
            pressKey(settingsDlg, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

TEST_F(Settings, ChosenBrowserIsStored) {
    useBrowser("");
    const std::string browser = cwd.file("browser").string();
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([&](QWidget* settingsDlg) {
            // The chooser's step, written last, runs inside this click. The field already shows
            // the chosen file on the next line, before OK stores it.
            click(control(settingsDlg, IDC_BROWSE_BROWSER));
            EXPECT_EQ(textOf(control(settingsDlg, IDC_BROWSER)), path("browser"));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) {
            EXPECT_EQ(windowCaption(chooser), "ブラウザの選択");
            chooseFile(chooser, path("browser"));
        })
        .run([&] { dlg.DoModal(); });

    // url.ini is rewritten with the new browser and the old home page. The list keeps its bare
    // line feeds, so a change of browser alone does not save it.
    EXPECT_EQ(readFile(cwd.file("url.ini")), settingsFile(browser, HOME));
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES, "\n"));
}

// "なし(&N)" shows "(none)" again, and OK stores no browser, so that the desktop's default
// handler opens the addresses.
TEST_F(Settings, NoneGivesTheBrowserBackToTheDesktop) {
    useBrowser(cwd.file("browser").string());
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([&](QWidget* settingsDlg) {
            EXPECT_EQ(textOf(control(settingsDlg, IDC_BROWSER)), path("browser"));
            // Alt+N presses the button by its mnemonic, so the "&N" in its label is tested as
            // well.
            pressKey(settingsDlg, Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(textOf(control(settingsDlg, IDC_BROWSER)), "(none)");
            click(control(settingsDlg, IDOK));
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.ini")), settingsFile("", HOME));
}

// The home page is completed as an entry's URL is; an emptied field stores no home page. What
// is typed stays in the field while a chooser comes and goes.
TEST_F(Settings, TheHomePageIsSetInItsFieldWithTheAddressRules) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case& c :
         {Case{"www.example.jp", "http://www.example.jp/"},
          Case{"  https://a.example/x.html ", "https://a.example/x.html"}, Case{"", ""}}) {
        SCOPED_TRACE(c.typed);
        useBrowser("");
        CLauncherDlg dlg;
        UiScript()
            .then(openSettings)
            .then([&](QWidget* settingsDlg) {
                QWidget* field = control(settingsDlg, IDC_HOME_PAGE_URL);
                // Holds in the second and third rounds only because useBrowser put the home page
                // back.
                EXPECT_EQ(textBytes(field), HOME);
                replaceText(field, c.typed);
                click(control(settingsDlg, IDC_BROWSE_BROWSER));
                // Still the text as typed, blanks included: returning from the chooser neither
                // completes nor resets it. The completed address is looked for in url.ini after
                // OK.
                EXPECT_EQ(textBytes(field), c.typed);
                click(control(settingsDlg, IDOK));
            })
            .then([](QWidget* chooser) { pressKey(chooser, Qt::Key_Escape); })
            .run([&] { dlg.DoModal(); });
        EXPECT_EQ(readFile(cwd.file("url.ini")), settingsFile("", c.stored));
    }
}

// The browser chooser starts where the browser is, or among the programs.
TEST_F(Settings, TheBrowserChooserOpensInTheBrowsersFolderElseAmongThePrograms) {
    // Only the folder is made. No firefox file is in it, so the first case shows that the
    // browser's folder is enough.
    fs::create_directory(cwd.file("bin"));
    // Each pair is the stored browser and the folder the chooser should start in. A browser in an
    // existing folder gives that folder; no browser, or one whose folder "gone" does not exist,
    // gives /usr/bin.
    for (const auto& [browser, folder] :
         {std::pair{cwd.file("bin").string() + "/firefox", cwd.file("bin").string()},
          std::pair{std::string(), std::string("/usr/bin")},
          std::pair{cwd.file("gone").string() + "/firefox", std::string("/usr/bin")}}) {
        SCOPED_TRACE(browser);
        useBrowser(browser);
        CLauncherDlg dlg;
        UiScript()
            .then(openSettings)
            .then([](QWidget* settingsDlg) {
                click(control(settingsDlg, IDC_BROWSE_BROWSER));
                pressKey(settingsDlg, Qt::Key_Escape);
            })
            .then([&](QWidget* chooser) {
                EXPECT_EQ(chooserFolder(chooser), folder);
                pressKey(chooser, Qt::Key_Escape);
            })
            .run([&] { dlg.DoModal(); });
    }
}

// The list goes to the old file first; a new file (its extension added by the chooser) holds
// the header alone and the window shows its empty list.
TEST_F(Settings, SwitchingToANewListFile) {
    useBrowser("");
    const std::string settings = readFile(cwd.file("url.ini"));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            // Type-ahead completes this to "one" and puts its URL in the display field, so there
            // is something to clear when the list changes.
            typeText(titleBox, "o");
            click(control(w, IDC_SETTINGS));
            EXPECT_EQ(items(titleBox), QStringList());
            EXPECT_EQ(textOf(titleBox), "");
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), "0");
            // The display field keeps the old bookmark's URL, though the title box, the count and
            // the Jump button already follow the empty list.
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "http://one.example/");
            EXPECT_FALSE(isEnabled(control(w, IDC_JUMP)));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            EXPECT_EQ(textOf(control(settingsDlg, IDC_DATA_FILE)), path("new.qvl"));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) {
            EXPECT_EQ(windowCaption(chooser), "データファイル");
            // Chosen without an extension; the settings dialog then shows "new.qvl".
            chooseFile(chooser, path("new"));
        })
        .run([&] { dlg.DoModal(); });

    // Now with CR LF line ends: the old list was saved on the way out, though no entry had
    // changed.
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
    EXPECT_EQ(readFile(cwd.file("new.qvl")), listFile({}));
    // Switching lists leaves url.ini alone, down to its line ends, so the choice of list is not
    // stored there.
    EXPECT_EQ(readFile(cwd.file("url.ini")), settings);
}

// Wherever the program was started, the count's tooltip names the list it counts.
TEST_F(Settings, TheCountsTooltipNamesTheListInUse) {
    useBrowser("");
    writeFile(cwd.file("other.qvl"), listFile({{"x", "http://x.example/"}}, "\n"));
    // The tooltip is rich text. It is turned into plain text first, so that markup and escaped
    // characters do not get into the comparison with the path.
    const auto tip = [](QWidget* w) {
        return QTextDocumentFragment::fromHtml(control(w, IDC_COUNT)->toolTip()).toPlainText();
    };
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_EQ(tip(w), "データファイル：" + path("url.qvl"));
            click(control(w, IDC_SETTINGS));
            // The same window's tooltip after the switch, so it has to be renewed and not only set
            // at the start.
            EXPECT_EQ(tip(w), "データファイル：" + path("other.qvl"));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) { chooseFile(chooser, path("other.qvl")); })
        .run([&] { dlg.DoModal(); });
}

TEST_F(Settings, SwitchingToAnExistingListAndABrowserAppliesBoth) {
    useBrowser("");
    const std::string other = listFile({{"x", "http://x.example/"}}, "\n");
    writeFile(cwd.file("other.qvl"), other);
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), QStringList{"x"});
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), "1");
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* settingsDlg) {
            // Both choices are made before the one OK. The two chooser steps below follow the
            // order of these clicks.
            click(control(settingsDlg, IDC_BROWSE_BROWSER));
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) { chooseFile(chooser, path("browser")); })
        .then([&](QWidget* chooser) { chooseFile(chooser, path("other.qvl")); })
        .run([&] { dlg.DoModal(); });

    EXPECT_EQ(readFile(cwd.file("url.ini")), settingsFile(cwd.file("browser").string(), HOME));
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
    // A list that is switched to is only read: it keeps its bare line feeds, while the list left
    // behind is saved with CR LF.
    EXPECT_EQ(readFile(cwd.file("other.qvl")), other);
}

// A pipe chosen as the list used to stop the program for good in its open.
TEST_F(Settings, SwitchingToAPipeTellsTheUserAndWaitsForNothing) {
    useBrowser("");
    // Opening a pipe normally blocks until its other end is opened too, and nothing here ever
    // opens it. A plain open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(cwd.file("pipe.qvl").c_str(), 0666), 0);
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) { chooseFile(chooser, path("pipe.qvl")); })
        .then([&](QWidget* box) {
            // The message box opens after OK, so its step comes after the chooser's. The text must
            // also say that the list was not switched.
            EXPECT_EQ(messageText(box).toStdString(),
                      "ファイル \"" + cwd.file("pipe.qvl").string() +
                          "\" : 通常のファイルではない (フォルダー、デバイス、パイプなど) "
                          "ため、読み書きしません。データファイルは切り替えませんでした。");
            answer(box, IDOK);
        })
        .run([&] { dlg.DoModal(); });

    // The pipe was not replaced by a regular file. The old list was still saved, as its CR LF line
    // ends show, before the switch was refused.
    EXPECT_TRUE(fs::is_fifo(cwd.file("pipe.qvl")));
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
}

// Another program's window on the chosen list's folder would save over what this one writes:
// the switch is refused until that program lets go. The folder switched to is then held, and
// let go again once the window switches back; the folder it started in stays held all along.
TEST_F(Settings, SwitchingOntoAListAnotherProgramHoldsIsRefused) {
    useBrowser("");
    // Declared before the window that gets a pointer to it, so it outlives that window. The claim
    // takes the folder the test runs in, which the last check in the script finds still held.
    CSingleInstance instance;
    ASSERT_EQ(instance.Claim({}), CFolderClaim::CLAIMED);
    const fs::path other = cwd.file("other");
    fs::create_directory(other);
    const std::string otherList = listFile({{"x", "http://x.example/"}}, "\n");
    writeFile(other / "url.qvl", otherList);
    // A lock object in this same process plays the other program. That works because two
    // CFolderLock objects on one folder exclude each other even within a process.
    auto otherProgram = std::make_unique<CFolderLock>(other.string());
    ASSERT_TRUE(otherProgram->TryLock());
    // Probes by trying to take the lock. The temporary object lets go at the end of the
    // expression, so a probe that succeeds does not leave the folder held.
    const auto held = [](const fs::path& folder) {
        return !CFolderLock(folder.string()).TryLock();
    };

    CLauncherDlg dlg;
    dlg.m_pInstance = &instance;
    UiScript script;
    // One step spans three visits to the settings. Its three clicks pair with the three chooseList
    // calls below: refused, switched to the other folder, switched back.
    script.then([&](QWidget* w) {
        click(control(w, IDC_SETTINGS));
        EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), (QStringList{"one", "two"}));
        // Bare line feeds again: this refusal comes before the old list is saved, unlike the one
        // for a pipe.
        EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES, "\n"));
        EXPECT_EQ(readFile(other / "url.qvl"), otherList);
        // Lets go of the folder between the first and second visit, so the same choice that was
        // just refused now succeeds.
        otherProgram.reset();
        click(control(w, IDC_SETTINGS));
        EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), QStringList{"x"});
        EXPECT_TRUE(held(other));
        click(control(w, IDC_SETTINGS));
        EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), (QStringList{"one", "two"}));
        EXPECT_FALSE(held(other));
        EXPECT_TRUE(held(cwd.path()));
        pressKey(w, Qt::Key_Escape);
    });
    // Adds the two steps of one visit, for the settings dialog and for its chooser. They only run
    // later, inside script.run, so the calls below just queue them in order.
    const auto chooseList = [&](const fs::path& list) {
        script.then([](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        });
        // The path is copied into the step, because the temporary passed to chooseList is gone by
        // the time the script runs.
        script.then([list](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(list.string()));
        });
    };
    chooseList(other / "url.qvl");
    // Stands between the first and second visit, because only the refused switch opens a message
    // box.
    script.then([&](QWidget* box) {
        EXPECT_EQ(messageText(box).toStdString(),
                  "データファイル「" + (other / "url.qvl").string() +
                      "」のフォルダーは、別の QUIVERMARK が使っています。そのプログラムを終了"
                      "してから切り替えてください。データファイルは切り替えませんでした。");
        answer(box, IDOK);
    });
    chooseList(other / "url.qvl");
    chooseList(cwd.file("url.qvl"));
    script.run([&] { dlg.DoModal(); });
}

} // namespace

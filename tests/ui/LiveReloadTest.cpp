// The main window follows other programs' changes to its files while it waits for the user.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The two lists differ in length, so a count going from 2 to 3 is enough to tell that the window
// has read the new one.
const Entries STORED = {{"Alpha", "http://alpha.example/"}, {"Beta", "ftp://beta.example/"}};
const Entries ARRIVED = {{"Gamma", "http://gamma.example/"},
                         {"Alpha", "http://alpha.example/"},
                         {"Beta", "ftp://beta.example/"}};

// Lets the window run for up to ms; true as soon as done() holds.
bool waitFor(const std::function<bool()>& done, int ms = 1000) {
    // The condition is tested before events are processed, so one that already holds returns at
    // once, and it is tested once more after the time is up. Callers also use a false result to
    // show that something does not happen within ms, which then takes the whole time.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class LiveReloadTest : public testing::Test {
protected:
    // The folder is a member and so exists before this body runs. Each test starts with the two
    // stored entries on disk and can still change the files before run builds the window.
    LiveReloadTest() { writeFile(cwd.file("url.qvl"), listFile(STORED)); }

    // DoModal blocks until a step closes the window, so each script has to end its window step
    // with Escape or the exit command.
    void run(UiScript& script) {
        CLauncherDlg dlg;
        script.run([&] { dlg.DoModal(); });
    }

    TempCwd cwd;
};

TEST_F(LiveReloadTest, AListReplacedByRenameShowsWithinASecondAndTheTypedTextStays) {
    UiScript script;
    script.then([&](QWidget* w) {
        QWidget* titleBox = control(w, IDC_TITLE_BOX);
        // "Gamma" is not in the stored list but is the first title of the arriving one. Once the
        // list is replaced, the same typed text has an entry, and its URL must appear without any
        // more typing.
        typeText(titleBox, "Gamma");
        replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
        EXPECT_TRUE(waitFor([&] { return items(titleBox) == titlesOf(ARRIVED); }));
        EXPECT_EQ(textOf(control(w, IDC_COUNT)), "3");
        EXPECT_EQ(textOf(titleBox), "Gamma");
        EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "http://gamma.example/");
        // Taken in, not written back.
        EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ARRIVED));
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

// A program that rewrites the list every 50 ms never lets the events stop: the window shows a
// version of it all the same.
TEST_F(LiveReloadTest, AListRewrittenEvery50MsShowsWithinASecond) {
    UiScript script;
    script.then([&](QWidget* w) {
        // The count alternates between 4 and 3, starting with 4 at the first tick, and is never
        // the 2 of the stored list. Any count other than 2 therefore proves that some version was
        // read. The counter is declared before the timer whose handler uses it, so it outlives the
        // timer.
        int rewrites = 0;
        QTimer writer;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            ++rewrites;
            replaceByRename(cwd.file("url.qvl"), listFile(numbered(3 + rewrites % 2)));
        });
        writer.start(50);
        QElapsedTimer shown;
        shown.start();
        EXPECT_TRUE(waitFor([&] { return textOf(control(w, IDC_COUNT)) != "2"; }));
        // The writer has to stop before the figure is printed and the window closed, so that no
        // further rewrite falls into the closing.
        writer.stop();
        std::printf("figure: a list rewritten every 50 ms: shown in the window after %lld ms\n",
                    static_cast<long long>(shown.elapsed()));
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

// A quick add that could not be saved stays in the list read after another program's write,
// and is saved with it.
TEST_F(LiveReloadTest, AQuickAddThatCouldNotBeSavedIsKeptThroughTheNextReload) {
    // The read-only mode makes the save of the quick add fail, while the folder still allows a
    // rename over the file.
    fs::permissions(cwd.file("url.qvl"), fs::perms(0444));
    // The unsaved entry goes to the head of the list that arrived, not to its old place in the
    // stored one.
    const Entries expected = {
        {"Delta", "http://delta.example/"}, ARRIVED[0], ARRIVED[1], ARRIVED[2]};
    bool bTold = false;
    UiScript script;
    script
        .then([&](QWidget* w) {
            // The click returns only after the entry dialog and the box about the refused save
            // have been answered, so the file is compared at a moment when the add exists in the
            // window alone.
            click(control(w, IDC_ADD));
            EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(STORED));
            // The rename puts a new, writable file in place of the read-only one, which is why the
            // second save can succeed. bTold is set by the box that reports it, so the file is
            // read only after that save.
            replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
            EXPECT_TRUE(waitFor([&] { return bTold; }, 3000));
            EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(expected));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(expected));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "Delta");
            typeText(control(entry, IDC_ENTRY_URL), "delta.example");
            click(control(entry, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_TRUE(messageText(box).contains("読み取り専用"))
                << messageText(box).toStdString();
            EXPECT_TRUE(messageText(box).contains("追加した登録はこのウィンドウに残してあり"));
            answer(box, IDOK);
        })
        .then([&](QWidget* box) {
            bTold = true;
            EXPECT_TRUE(messageText(box).contains("保存しました"))
                << messageText(box).toStdString();
            answer(box, IDOK);
        });
    run(script);
    std::printf("figure: a quick add whose save was refused, then the list rewritten by another "
                "program: %s\n",
                readFile(cwd.file("url.qvl")) == listFile(expected) ? "kept and saved" : "LOST");
}

TEST_F(LiveReloadTest, AListWrittenInPlaceShowsToo) {
    UiScript script;
    script.then([&](QWidget* w) {
        writeFile(cwd.file("url.qvl"), listFile(ARRIVED));
        EXPECT_TRUE(waitFor([&] { return textOf(control(w, IDC_COUNT)) == "3"; }));
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

// A sync tool brings new settings, then a new list: once the list shows, the home page opens
// as the new settings say, in the browser they name.
using LiveSettingsTest = StandInOpeners;

TEST_F(LiveSettingsTest, SettingsChangedWhileTheWindowWaitsAreTheOnesUsed) {
    // The old settings name a browser that does not exist, so a window still using them could not
    // produce the call expected below.
    writeFile(cwd.file("url.ini"), settingsFile("/nonexistent/browser", "http://old.example/"));
    writeFile(cwd.file("url.qvl"), listFile(STORED));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            // The settings go first and the list second because only the list shows in the window:
            // a count of 3 is the sign to go on, and by then the settings have long been in place.
            replaceByRename(cwd.file("url.ini"), settingsFile(m_browser, "http://new.example/"));
            replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
            EXPECT_TRUE(waitFor([&] { return textOf(control(w, IDC_COUNT)) == "3"; }));
            click(control(w, IDC_HOME_PAGE));
            EXPECT_EQ(waitForCalls(1), Calls{{"http://new.example/"}});
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A dialog's own save checks the file; the window takes the change in once it has closed.
TEST_F(LiveReloadTest, AChangeWhileADialogIsOpenShowsOnceItCloses) {
    // The second step runs with the entry dialog as its window, so the first step leaves the main
    // window here for it to look at.
    QWidget* main = nullptr;
    UiScript script;
    script
        .then([&](QWidget* w) {
            main = w;
            // This returns only when the entry dialog has closed, so the wait after it covers the
            // time in which the change is taken in.
            click(control(w, IDC_ADD));
            EXPECT_TRUE(waitFor([&] { return items(control(w, IDC_TITLE_BOX)).size() == 3; }));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* entry) {
            replaceByRename(cwd.file("url.qvl"), listFile(ARRIVED));
            // Events run for half a second while the dialog is open, and the main window must
            // still show its two titles.
            EXPECT_FALSE(
                waitFor([&] { return items(control(main, IDC_TITLE_BOX)).size() == 3; }, 500));
            pressKey(entry, Qt::Key_Escape);
        });
    run(script);
}

// A message box opens over the window from within waitFor, and its step answers it there.
TEST_F(LiveReloadTest, AListThatIsNoLongerOursIsToldOnceAndTheWindowKeepsItsList) {
    int told = 0;
    UiScript script;
    script
        .then([&](QWidget* w) {
            // The text lacks the header line of a list file. The window must neither show it nor
            // write its own list over it.
            replaceByRename(cwd.file("url.qvl"), "not a list\r\n");
            EXPECT_TRUE(waitFor([&] { return told == 1; }));
            EXPECT_FALSE(waitFor([&] { return told > 1; }, 500));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(STORED));
            EXPECT_EQ(readFile(cwd.file("url.qvl")), "not a list\r\n");
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* box) {
            ++told;
            EXPECT_TRUE(messageText(box).contains(QString::fromStdString(cwd.file("url.qvl"))));
            answer(box, IDOK);
        });
    run(script);
}

TEST_F(LiveReloadTest, AConflictCopyBesideTheListIsNamedOnceAndKept) {
    const fs::path copy = cwd.file("url.sync-conflict-20261220-101500-ABCDEFG.qvl");
    int told = 0;
    UiScript script;
    script
        .then([&](QWidget* w) {
            writeFile(copy, listFile(ARRIVED));
            EXPECT_TRUE(waitFor([&] { return told == 1; }));
            // A second copy, named in another style, gets a box of its own. That box must name the
            // new copy only, which the last step checks by the absence of "sync-conflict".
            writeFile(cwd.file("url (conflicted copy 2026-12-20).qvl"), listFile(ARRIVED));
            EXPECT_TRUE(waitFor([&] { return told == 2; }));
            // A backup beside the list is no conflict copy, so half a second must pass without a
            // third box.
            writeFile(cwd.file("url.qvl.bak"), listFile(ARRIVED));
            EXPECT_FALSE(waitFor([&] { return told > 2; }, 500));
            EXPECT_TRUE(fs::exists(copy));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* box) {
            ++told;
            EXPECT_TRUE(messageText(box).contains(QString::fromStdString(copy)));
            answer(box, IDOK);
        })
        .then([&](QWidget* box) {
            ++told;
            EXPECT_TRUE(messageText(box).contains("conflicted copy"));
            EXPECT_FALSE(messageText(box).contains("sync-conflict"));
            answer(box, IDOK);
        });
    run(script);
}

// Named over the window once it waits, not before it is shown.
TEST_F(LiveReloadTest, AConflictCopyThereAtStartIsNamedOnceTheWindowIsShown) {
    const fs::path copy = cwd.file("url.sync-conflict-20261220-101500-ABCDEFG.qvl");
    // The copy is written before run builds the window, so no change to the folder announces it:
    // it has to be found by looking.
    writeFile(copy, listFile(ARRIVED));
    int told = 0;
    UiScript script;
    script
        .then([&](QWidget* w) {
            EXPECT_TRUE(waitFor([&] { return told == 1; }));
            EXPECT_FALSE(waitFor([&] { return told > 1; }, 500));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* box) {
            ++told;
            // The parent is checked at the moment the box is open, which proves that the window
            // was visible before the box came.
            EXPECT_TRUE(box->parentWidget() && box->parentWidget()->isVisible());
            EXPECT_TRUE(messageText(box).contains(QString::fromStdString(copy)));
            answer(box, IDOK);
        });
    run(script);
}

// Names that another program chose: a newline, a direction override and a terminal escape
// in each, and so many that the box would be taller than any screen.
TEST_F(LiveReloadTest, ThousandsOfHostileConflictCopiesAreNamedEscapedTwentyAtMost) {
    // The numbers run from 1000 to 3999, all of four digits, so the order of the names is the
    // order of the numbers and 1000 is among the twenty listed.
    for (int i = 0; i < 3000; ++i)
        writeFile(cwd.path() / ("url.sync-conflict-" + std::to_string(1000 + i) +
                                "\nurl.qvl\u202Elvq.\x1b[2J.qvl"),
                  "");
    int told = 0;
    UiScript script;
    script
        .then([&](QWidget* w) {
            EXPECT_TRUE(waitFor([&] { return told == 1; }, 5000));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* box) {
            ++told;
            const QString text = messageText(box);
            EXPECT_TRUE(text.contains(QString::fromStdString(
                cwd.file("url.sync-conflict-1000\\nurl.qvl\\u202Elvq.\\x1B[2J.qvl").string())))
                << text.toStdString();
            // Of 3000 copies 20 are listed, which leaves 2980 to be counted.
            EXPECT_TRUE(text.contains("ほか 2980 件"));
            EXPECT_FALSE(text.contains(QChar(0x202E)) || text.contains(QChar(0x1b)));
            // The heading, 20 names, the rest counted, a blank line.
            EXPECT_EQ(text.count("\n"), 1 + 20 + 1 + 1) << text.toStdString();
            EXPECT_LT(box->height(), 800);
            std::printf("figure: 3,000 conflict copies named with a newline, U+202E and ESC: %d "
                        "names listed, escaped, the rest counted; the message %d px tall\n",
                        static_cast<int>(text.count("url.sync-conflict-")), box->height());
            answer(box, IDOK);
        });
    run(script);
}

// What no change check may read: a device that never ends, a pipe, another user's link (to
// the list itself under another name, which reads as unchanged). Each is told once, and the
// window answers.
struct StandIn {
    // make creates the object at the path it is given, name is the file it then replaces, and
    // refusal is a part of the message expected. Cases with bRootOnly are skipped for other users.
    const char* label;
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* refusal;
    bool bRootOnly = false;
};

const StandIn STAND_INS[] = {
    {"list linked to /dev/zero", "url.qvl",
     [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "通常のファイルではない"},
    {"settings linked to /dev/zero", "url.ini",
     [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "通常のファイルではない"},
    {"list as a pipe", "url.qvl", [](const fs::path& at) { mkfifo(at.c_str(), 0600); },
     "通常のファイルではない"},
    {"another user's link to the list", "url.qvl",
     [](const fs::path& at) {
         // The hard link keeps the list's file reachable after the rename has replaced url.qvl, so
         // reading through the symbolic link gives the same bytes as before. The refusal must come
         // from the link's owner, not from its content. lchown changes the link itself and not the
         // file behind it.
         fs::create_hard_link(at.parent_path() / "url.qvl", at.parent_path() / "same.qvl");
         fs::create_symlink("same.qvl", at);
         lchown(at.c_str(), 65534, 65534);
     },
     "ほかのユーザーのシンボリックリンク", true},
};

TEST_F(LiveReloadTest, AFileThatIsNoListPutInPlaceWhileTheWindowRunsIsToldAndTheWindowAnswers) {
    int tried = 0;
    int answered = 0;
    for (const StandIn& c : STAND_INS) {
        SCOPED_TRACE(c.label);
        if (c.bRootOnly && geteuid() != 0)
            continue;
        ++tried;
        // The list is written anew because the round before may have removed it.
        writeFile(cwd.file("url.qvl"), listFile(STORED));
        int told = 0;
        UiScript script;
        script
            .then([&](QWidget* w) {
                // The object is made under another name and renamed into place, so the window
                // never finds the file absent in between. Renaming acts on a link itself, not on
                // its target.
                const fs::path incoming = cwd.file(".incoming");
                c.make(incoming);
                fs::rename(incoming, cwd.file(c.name));
                // The second wait runs only if the first box came, and then makes sure that no
                // other follows.
                const bool bToldOnce =
                    waitFor([&] { return told == 1; }) && !waitFor([&] { return told > 1; }, 500);
                EXPECT_TRUE(bToldOnce);
                QWidget* titleBox = control(w, IDC_TITLE_BOX);
                // Completing "Be" to "Beta" needs both a window that takes input and the stored
                // list still in it.
                typeText(titleBox, "Be");
                EXPECT_EQ(textOf(titleBox), "Beta");
                answered += bToldOnce && textOf(titleBox) == "Beta";
                click(control(w, ID_APP_EXIT)); // Escape would close the search list first
            })
            .then([&](QWidget* box) {
                ++told;
                EXPECT_TRUE(messageText(box).contains(QString::fromUtf8(c.refusal)))
                    << messageText(box).toStdString();
                answer(box, IDOK);
            });
        run(script);
        // This removes the link or pipe, not what a link points to. Left in place, it would
        // receive the writeFile of the next round or be met by the next window at its start.
        fs::remove(cwd.file(c.name));
    }
    std::printf("figure: a link to /dev/zero, a pipe and another user's link put in place of the "
                "list or the settings while the window runs: %d of %d told once, the window "
                "answering after each\n",
                answered, tried);
}

TEST_F(LiveReloadTest, AListLinkedToDevZeroBeforeTheStartIsToldAndTheWindowAnswers) {
    // The fixture has already written a list here, and create_symlink fails on a name that exists.
    fs::remove(cwd.file("url.qvl"));
    fs::create_symlink("/dev/zero", cwd.file("url.qvl"));
    UiScript script;
    // The box comes before the main window here, so the steps stand in the reverse of the usual
    // order.
    script
        .then([&](QWidget* box) {
            EXPECT_TRUE(messageText(box).contains("通常のファイルではない"));
            answer(box, IDOK);
        })
        .then([&](QWidget* w) {
            // The watch's first look has passed by now.
            EXPECT_FALSE(waitFor([] { return false; }, 500));
            typeText(control(w, IDC_TITLE_BOX), "x");
            EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "x");
            pressKey(w, Qt::Key_Escape);
        });
    run(script);
}

} // namespace

/*
 * Checks how the list editor takes in bookmarks from browser profiles and HTML files, and how it
 * writes its list out as HTML. Each test puts its files in a temporary folder, fills the list with
 * load and queues UiScript steps, one for each window in the order the windows open. A click that
 * opens a window returns only after later steps have closed it, so the lines after openMenu see
 * the result of the whole import or export. Most tests then compare the list file, the store or
 * the exported file with what is expected.
 */
#include "res/Resource.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/external/ReadGate.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

// The full texts of the menu items, dots included. The file choosers they open have the same words
// as caption, without the dots.
const QString kImportHtml = "HTMLファイルから取り込む...";
const QString kExportHtml = "HTMLファイルに書き出す...";

// The editor in a folder that is also the home, so that the browsers' profiles the test
// makes are the ones found.
class ListEditExternalTest : public ListEditFixture {
protected:
    void SetUp() override {
        // Copied before setenv below, which may invalidate the pointer that getenv returned. The
        // null check is needed because a std::string cannot be assigned from a null pointer.
        if (const char* home = std::getenv("HOME"))
            m_savedHome = home;
        setenv("HOME", cwd.path().c_str(), 1);
        // By the XDG convention this variable, where set, takes the place of $HOME/.config, and
        // the Chromium profile and user-dirs.dirs of the tests below would not be found.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { setenv("HOME", m_savedHome.c_str(), 1); }

    // A Firefox profile "default-release" with a menu folder, a toolbar bookmark, a tag and
    // a query.
    void makeFirefoxProfile() {
        fs::create_directories(cwd.file(".mozilla/firefox/abc.default-release"));
        // IsRelative=1 makes Path count from the folder that holds profiles.ini, so it names the
        // folder created above.
        writeFile(cwd.file(".mozilla/firefox/profiles.ini"),
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
        Db db(cwd.file(".mozilla/firefox/abc.default-release/places.sqlite"), true);
        // Item returns the id of the new folder, which the next two bookmarks take as their
        // parent.
        const long long folder = db.Item(Db::FOLDER, Db::MENU, 0, "フォルダ");
        db.Bookmark(folder, 0, "日本語のページ", "https://ja.example/");
        // Shares its title, but not its URL, with the entry that the import test loads first,
        // which forces a new title.
        db.Bookmark(folder, 1, "Kept", "https://another.example/");
        db.Bookmark(Db::MENU, 1, "", "https://untitled.example/");
        db.Bookmark(Db::TOOLBAR, 0, "Toolbar", "http://toolbar.example/");
        // A place: address is a query inside Firefox and not a page, so the import reports it as a
        // kind of URL it cannot take.
        db.Bookmark(Db::TOOLBAR, 1, "Recent", "place:sort=8");
        // A tag is a folder under TAGS with the tagged page in it. The import neither adds this
        // page nor counts it among those left out.
        db.Bookmark(db.Item(Db::FOLDER, Db::TAGS, 0, "tag"), 0, "", "https://tagged.example/");
    }

    // Clicks "外部ファイル(&O)" in the editor; the next step gets the menu.
    static void openMenu(QWidget* editor) { click(control(editor, IDC_EXTERNAL_FILE)); }

    std::string m_savedHome;
};

// The menu folder's pages come before the toolbar's, each in their stored order, and all follow
// the entry that was already in the list.
TEST_F(ListEditExternalTest, AFirefoxProfileComesInAtTheEndAndIsSavedToTheListFile) {
    makeFirefoxProfile();
    load(Entries{{"Kept", "http://kept.example/"}});
    UiScript script;
    script
        .then([&](QWidget* w) {
            openMenu(w);
            QWidget* list = control(w, IDC_TITLE_LIST);
            // The second "Kept" is told apart by its host, another.example, and the page without a
            // title takes its URL as title.
            EXPECT_EQ(items(list), QStringList({"Kept", "日本語のページ", "Kept (another.example)",
                                                "https://untitled.example/", "Toolbar"}));
            EXPECT_EQ(currentRow(list), -1);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), "5");
            // The import alone enables Save, as an edit by hand would. Saving then clears the
            // change, which is why the script has no step for a question after Escape.
            EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
            click(control(w, IDC_SAVE));
            pressKey(w, Qt::Key_Escape); // saved: no question
        })
        .then([&](QWidget* menu) {
            // The empty text parts the browser items from the HTML items. Where no profile is
            // found, neither the browser items nor this divider appear, as the next test shows.
            EXPECT_EQ(menuItems(menu), QStringList({"Firefox (default-release) から取り込む", "",
                                                    kImportHtml, kExportHtml}));
            chooseMenuItem(menu, "Firefox (default-release) から取り込む");
        })
        .then([&](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "情報");
            // The renamed page is one of the 4 added: with the entry loaded before, they make the
            // 5 that the editor counts. The query is the 1 left out.
            EXPECT_EQ(messageText(box),
                      "4件のブックマークを追加しました。\n\n"
                      "1件は、同じタイトルでＵＲＬの違うブックマークがあるため、タイトルを変えて"
                      "追加しました：\n"
                      "　「Kept」→「Kept (another.example)」\n\n"
                      "1件は取り込みませんでした：\n"
                      "　取り込めない種類のＵＲＬ：1件\n"
                      "　　「Recent」");
            answer(box, IDOK);
        });
    EXPECT_EQ(run(script), IDCANCEL);
    // Each entry takes two lines, title and URL, both ended by CR LF. The untitled page therefore
    // has its URL on both.
    EXPECT_EQ(listBytes(), kListFileHeader +
                               "\r\n"
                               "Kept\r\nhttp://kept.example/\r\n"
                               "日本語のページ\r\nhttps://ja.example/\r\n"
                               "Kept (another.example)\r\nhttps://another.example/\r\n"
                               "https://untitled.example/\r\nhttps://untitled.example/\r\n"
                               "Toolbar\r\nhttp://toolbar.example/\r\n");
}

// An import is a change like any other: Cancel asks, and No leaves it out of the file and
// the store.
TEST_F(ListEditExternalTest, AnHtmlFileComesInAsAChangeThatCancelAndNoThrowAway) {
    load(numbered(2));
    const std::string before = listBytes();
    writeFile(cwd.file("bookmarks.html"),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
              "<DT><A HREF=\"https://html.example/\">From HTML</A>\n</DL>\n");
    UiScript script;
    script
        .then([&](QWidget* w) {
            openMenu(w);
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), QStringList({"T01", "T02", "From HTML"}));
            // Escape works as Cancel. The import has changed the list, so this opens the question
            // that the last step answers with No.
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* menu) {
            EXPECT_EQ(menuItems(menu), QStringList({kImportHtml, kExportHtml}));
            chooseMenuItem(menu, kImportHtml);
        })
        .then([&](QWidget* chooser) {
            EXPECT_EQ(windowCaption(chooser), "HTMLファイルから取り込む");
            chooseFile(chooser, QString::fromStdString(cwd.file("bookmarks.html").string()));
        })
        .then([&](QWidget* box) {
            EXPECT_EQ(messageText(box), "1件のブックマークを追加しました。");
            answer(box, IDOK);
        })
        .then([&](QWidget* question) {
            EXPECT_EQ(messageText(question), "リストが変更されています。保存しますか？");
            answer(question, IDNO);
        });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(listBytes(), before);
    EXPECT_EQ(storeEntries(), numbered(2));
}

TEST_F(ListEditExternalTest, ExportWritesTheListAsItStandsAndAsksBeforeReplacingAFile) {
    load(numbered(2));
    // The file must exist beforehand, or the chooser would have nothing to ask about and the
    // overwrite step would get the wrong window.
    writeFile(cwd.file("bookmarks.html"), "old");
    UiScript script;
    script
        .then([&](QWidget* w) {
            click(control(w, IDC_LIST_ADD)); // the list as it stands, not as saved
            openMenu(w);
            // An export is no save: the added entry still counts as a change, so Escape brings up
            // the question that the last step answers.
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "New & <b>");
            replaceText(control(entry, IDC_ENTRY_URL), "http://new.example/");
            // Puts the new entry after T01 and T02, the order in which the HTML is searched below.
            click(control(entry, IDC_ADD_AT_END));
            click(control(entry, IDOK));
        })
        .then([&](QWidget* menu) { chooseMenuItem(menu, kExportHtml); })
        .then([&](QWidget* chooser) {
            EXPECT_EQ(windowCaption(chooser), "HTMLファイルに書き出す");
            chooseFile(chooser, QString::fromStdString(cwd.file("bookmarks.html").string()));
        })
        .then([&](QWidget* overwrite) { answer(overwrite, IDYES); })
        .then([&](QWidget* box) {
            EXPECT_EQ(messageText(box), "3件のブックマークを書き出しました。");
            answer(box, IDOK);
        })
        .then([&](QWidget* question) { answer(question, IDNO); });
    EXPECT_EQ(run(script), IDCANCEL);
    const std::string html = readFile(cwd.file("bookmarks.html"));
    // The title typed as "New & <b>" has to be escaped, or a browser would read part of it as a
    // tag. Its presence also shows that the unsaved entry was exported.
    EXPECT_NE(html.find("<DT><A HREF=\"http://T01.example/\">T01</A>\r\n"
                        "    <DT><A HREF=\"http://T02.example/\">T02</A>\r\n"
                        "    <DT><A HREF=\"http://new.example/\">New &amp; &lt;b&gt;</A>\r\n"),
              std::string::npos)
        << html;
}

// The program's own files, under any name, are never written over with HTML: the list in
// use, and the settings and the list beside them.
TEST_F(ListEditExternalTest, ExportOntoTheProgramsOwnFilesIsRefusedAndWritesNothing) {
    writeFile(cwd.file("other.qvl"), listFile(numbered(1)));
    load(numbered(2));
    // A hard link is a second name for the same file, so comparing paths cannot reveal it. It is
    // made after load, since the list file has to exist first.
    fs::create_hard_link(cwd.file("url.qvl"), cwd.file("linked.html"));
    // The folder has to exist for "sub/../url.qvl" to resolve to the list file.
    fs::create_directory(cwd.file("sub"));
    const std::vector<std::pair<const char*, std::string>> targets = {
        {"url.qvl", "url.qvl"},
        {"url.ini", "url.ini"},
        {"the list through another path", "sub/../url.qvl"},
        {"a hard link to the list", "linked.html"},
        {"the list in use", "other.qvl"},
    };
    // From here other.qvl is the list in use, and url.qvl is merely the list in the program's
    // folder; both must still be refused. ASSERT stops the test on failure, as the cases would
    // otherwise not check what their labels say.
    ASSERT_TRUE(store->SwitchList(CString(cwd.file("other.qvl").string())));
    int refused = 0;
    for (const auto& [label, target] : targets) {
        SCOPED_TRACE(label);
        // Read anew for each target before the editor opens, so that a difference found afterwards
        // belongs to this target.
        const std::string list = readFile(cwd.file("url.qvl"));
        const std::string settings = readFile(cwd.file("url.ini"));
        const std::string inUse = readFile(cwd.file("other.qvl"));
        UiScript script;
        script
            .then([&](QWidget* w) {
                openMenu(w);
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* menu) { chooseMenuItem(menu, kExportHtml); })
            .then([&](QWidget* chooser) {
                chooseFile(chooser, QString::fromStdString((cwd.path() / target).string()));
            })
            .then([&](QWidget* overwrite) { answer(overwrite, IDYES); })
            .then([&](QWidget* box) {
                // The overwrite question has already been answered with Yes, so the user's consent
                // does not lift the refusal.
                EXPECT_TRUE(messageText(box).contains("QUIVERMARK が使っているファイル"))
                    << messageText(box).toStdString();
                answer(box, IDOK);
            });
        EXPECT_EQ(run(script), IDCANCEL);
        // Adds 1 only if all three files kept their bytes. The expectations below compare them
        // again one by one, so that a failure names the file that changed.
        refused += readFile(cwd.file("url.qvl")) == list &&
                   readFile(cwd.file("url.ini")) == settings &&
                   readFile(cwd.file("other.qvl")) == inUse;
        EXPECT_EQ(readFile(cwd.file("url.qvl")), list);
        EXPECT_EQ(readFile(cwd.file("url.ini")), settings);
        EXPECT_EQ(readFile(cwd.file("other.qvl")), inUse);
    }
    std::printf("figure: the list editor's export onto the list in use, the settings and the "
                "folder's list, through .. and a hard link: %d of %zu refused with a message, 0 "
                "bytes changed\n",
                refused, targets.size());
}

// Bookmark files are where the browsers put their downloads, not in the program's folder.
TEST_F(ListEditExternalTest, ImportAndExportOpenInTheDownloadsFolderElseTheHome) {
    // A home apart from the program's folder, so that a chooser opening in the home can be told
    // from one opening beside the list. TearDown still restores the HOME saved in SetUp.
    const fs::path home = cwd.file("home");
    fs::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    // This setting stays the same in both rounds; only the existence of the folder it names
    // changes. In the second round it points to nothing, and the home is expected instead.
    writeFile(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n");
    load(numbered(1));
    // The round with the folder comes first and creates it; the second removes it again, which
    // fs::remove can do because the folder is empty.
    for (const bool bDownloads : {true, false}) {
        SCOPED_TRACE(bDownloads ? "with the Downloads folder" : "without it");
        if (bDownloads)
            fs::create_directory(home / "ダウンロード");
        else
            fs::remove(home / "ダウンロード");
        const std::string folder = (bDownloads ? home / "ダウンロード" : home).string();
        for (const QString& item : {kImportHtml, kExportHtml}) {
            UiScript script;
            script.then([&](QWidget* w) {
                openMenu(w);
                pressKey(w, Qt::Key_Escape);
            });
            script.then([&](QWidget* menu) { chooseMenuItem(menu, item); });
            script.then([&](QWidget* chooser) {
                EXPECT_EQ(chooserFolder(chooser), folder) << item.toStdString();
                // Closing the chooser without a file ends the import or export there, so no
                // message box follows and the script needs no step for one.
                pressKey(chooser, Qt::Key_Escape);
            });
            run(script);
        }
    }
}

TEST_F(ListEditExternalTest, AProfileThatCannotBeReadIsReportedAndChangesNothing) {
    fs::create_directories(cwd.file(".config/chromium/Default"));
    // The JSON breaks off inside an open object, so it cannot be parsed.
    writeFile(cwd.file(".config/chromium/Default/Bookmarks"), "{\"roots\": {");
    // Gives the profile in the folder Default the name that the menu shows.
    writeFile(cwd.file(".config/chromium/Local State"),
              R"({"profile": {"info_cache": {"Default": {"name": "Work & play"}}}})");
    load(numbered(1));
    UiScript script;
    script
        .then([&](QWidget* w) {
            openMenu(w);
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), QStringList({"T01"}));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            // Opened a second time to show that the menu still works after a failed import; the
            // last step only closes it.
            openMenu(w);
            pressKey(w, Qt::Key_Escape); // nothing changed: no question
        })
        .then([&](QWidget* menu) {
            // An ampersand in a profile's name is no access key.
            chooseMenuItem(menu, "Chromium (Work && play) から取り込む");
        })
        .then([&](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "メッセージ");
            // Only the opening of the message is compared, so the wording of the reason after it
            // may change.
            EXPECT_TRUE(messageText(box).startsWith("ブックマーク（"))
                << messageText(box).toStdString();
            answer(box, IDOK);
        })
        .then([&](QWidget* menu) { pressKey(menu, Qt::Key_Escape); });
    EXPECT_EQ(run(script), IDCANCEL);
}

// A bookmark file that takes seconds to read: the editor paints meanwhile, and a cancel ends
// the read at once and leaves the list as it was.
TEST_F(ListEditExternalTest, ASlowImportShowsItsProgressAndCancelLeavesTheListAsItWas) {
    std::string bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    // Runs until the text reaches 48 MiB, 50,331,648 bytes, however many entries that takes. The
    // number in each host and title keeps the entries distinct.
    for (int i = 0; bytes.size() < 48 * 1024 * 1024; ++i) {
        const std::string n = std::to_string(i);
        bytes += "<DT><A HREF=\"https://" + n + ".example/\" ADD_DATE=\"1700000000\">ページ " + n +
                 "</A>\n";
    }
    writeFile(cwd.file("slow.html"), bytes);
    load(numbered(2));
    const std::string before = listBytes();
    // However fast this machine reads the file, the import's reads after its first wait until
    // its progress has been seen and cancelled; the file chooser's own reads before go on. At
    // most a minute, so that a read on the window's thread fails the test rather than hangs it.
    std::atomic<bool> bChosen = false, bCancelled = false;
    int nReads = 0; // on the gate's thread
    const ReadGate gate({cwd.file("slow.html")}, [&] {
        // Until bChosen is set, the test stops before nReads++, so counting starts with the first
        // read after the choice. That read finds 0 and passes; the next finds 1 and waits.
        if (!bChosen || nReads++ == 0)
            return;
        // 6000 waits of 10 ms make the minute. Once bCancelled is set, the loop ends at its next
        // check, within about 10 ms.
        for (int i = 0; i < 6000 && !bCancelled; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    UiScript script;
    QWidget* editor = nullptr;
    script
        .then([&](QWidget* w) {
            // Kept for the progress step, which checks the editor's painting while openMenu below
            // has not yet returned.
            editor = w;
            openMenu(w);
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), QStringList({"T01", "T02"}));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            pressKey(w, Qt::Key_Escape); // nothing changed: no question
        })
        .then([&](QWidget* menu) { chooseMenuItem(menu, kImportHtml); })
        .then([&](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(cwd.file("slow.html").string()));
            // Set only once chooseFile has returned, so that reads made by the chooser while it
            // picks the file are not held up.
            bChosen = true;
        })
        .then([&](QWidget* progress) {
            EXPECT_EQ(windowCaption(progress), "ブックマークの取り込み");
            QElapsedTimer waited;
            waited.start();
            // This step runs on the window's thread, so progress can only arrive if events are
            // processed here. It gives up after 5 seconds, and the next line then fails instead of
            // waiting on.
            while (progressShown(progress) <= 0 && waited.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_GT(progressShown(progress), 0);
            // The gate is holding the read back at this point, so a repaint shows that the
            // window's thread is not the one waiting for the file.
            EXPECT_TRUE(repaints(editor));
            click(control(progress, IDCANCEL));
            // Lets the waiting read go on, after the click, so that the cancel reaches an import
            // that is still under way.
            bCancelled = true;
        });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(listBytes(), before);
    EXPECT_EQ(storeEntries(), numbered(2));
}

// Each used to freeze the editor for good, its unsaved changes lost when it was killed. (The
// file chooser itself offers no pipe as a bookmark file.)
TEST_F(ListEditExternalTest, APipeAsAProfilesFileIsReportedAndChangesNothing) {
    makeFirefoxProfile();
    // SQLite keeps its write-ahead log under this name beside the database. Opening a pipe to read
    // normally blocks until someone opens it to write, and nobody does so here.
    const std::string log = ".mozilla/firefox/abc.default-release/places.sqlite-wal";
    const std::string ini = ".mozilla/firefox/profiles.ini";
    load(numbered(1));
    mkfifo(cwd.file(log.c_str()).c_str(), 0600);
    const QString refused = "通常のファイルではない";
    UiScript script;
    script
        .then([&](QWidget* w) {
            openMenu(w);
            // Swapped only after the first import, which needed a readable profiles.ini for its
            // menu item. The rename frees the name, as mkfifo fails on one that exists.
            fs::rename(cwd.file(ini.c_str()), cwd.file("profiles.ini"));
            mkfifo(cwd.file(ini.c_str()).c_str(), 0600);
            openMenu(w);
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), QStringList({"T01"}));
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            // Neither failure has changed the list, so no question follows and the editor closes
            // as cancelled.
            pressKey(w, Qt::Key_Escape);
        })
        .then(
            [&](QWidget* menu) { chooseMenuItem(menu, "Firefox (default-release) から取り込む"); })
        .then([&](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "メッセージ");
            EXPECT_TRUE(messageText(box).contains("places.sqlite-wal") &&
                        messageText(box).contains(refused))
                << messageText(box).toStdString();
            answer(box, IDOK);
        })
        .then([&](QWidget* box) { // before the menu, which lists what could be read
            EXPECT_TRUE(messageText(box).contains("profiles.ini") &&
                        messageText(box).contains(refused))
                << messageText(box).toStdString();
            answer(box, IDOK);
        })
        .then([&](QWidget* menu) {
            // With profiles.ini unreadable the Firefox item is gone, but the HTML items can still
            // be used.
            EXPECT_EQ(menuItems(menu), QStringList({kImportHtml, kExportHtml}));
            pressKey(menu, Qt::Key_Escape);
        });
    EXPECT_EQ(run(script), IDCANCEL);
}

} // namespace

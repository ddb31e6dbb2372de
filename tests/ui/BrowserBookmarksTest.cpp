// The browsers' bookmarks in the search list: found where the browsers keep them, below the
// list's own, opened, added to the list, followed as the browser changes them, and chosen in
// the settings.
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/FaviconsDatabase.h"
#include "tests/ListFile.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

const char* const kChromiumBookmarks = R"json({
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "children": [ {
               "name": "社内 Wiki", "type": "url", "url": "https://chromium-wiki.example/"
            } ],
            "name": "仕事", "type": "folder"
         } ],
         "name": "Bookmarks bar", "type": "folder"
      },
      "other": { "children": [], "name": "Other bookmarks", "type": "folder" },
      "synced": { "children": [], "name": "Mobile bookmarks", "type": "folder" }
   },
   "version": 1
})json";

// A home with a Firefox profile and a Chromium one, both chosen in the user's settings, and a
// list of the window's own beside the stand-in browser.
class BrowserBookmarks : public StandInOpeners {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        writeFile(cwd.file("url.qvl"), listFile({{"wiki of our own", "https://own.example/"}}));
        writeFile(cwd.file("url.ini"), settingsFile(m_browser, ""));
        fs::create_directories(m_firefox);
        writeFile(m_home / ".mozilla/firefox/profiles.ini",
                  "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\n");
        {
            Db db(m_firefox / "places.sqlite", true);
            const long long work = db.Item(Db::FOLDER, Db::TOOLBAR, 0, "仕事");
            db.Bookmark(work, 0, "Team wiki", "https://wiki.example/?q='quoted'");
            db.Bookmark(Db::MENU, 0, "Recipes", "https://recipes.example/");
            // Left out, as an import leaves it.
            db.Bookmark(Db::MENU, 1, "wiki bookmarklet", "javascript:alert('wiki')");
        }
        {
            QImage red(16, 16, QImage::Format_ARGB32);
            red.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
            CFaviconsDatabase(m_firefox / "favicons.sqlite", CFaviconsDatabase::FIREFOX)
                .Icon("https://recipes.example/", 16, png.toStdString());
        }
        fs::create_directories(m_config / "chromium/Default");
        writeFile(m_config / "chromium/Default/Bookmarks", kChromiumBookmarks);
        fs::create_directories(m_config / "quivermark");
        writeFile(m_config / "quivermark/quivermark.conf",
                  "[Browsers]\nSearch1=" + m_firefox.string() +
                      "\nSearch2=" + (m_config / "chromium/Default").string() + "\n");
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", m_oldHome.c_str(), 1);
        StandInOpeners::TearDown();
    }

    // Types text into the title box again and again until the search list's titles are
    // expected, or ten seconds have passed: the browsers' bookmarks are read on a thread.
    static QStringList typeUntilFound(QWidget* titleBox, const QString& text,
                                      const QStringList& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        QStringList rows;
        do {
            replaceText(titleBox, text);
            QWidget* list = searchRows();
            rows = list ? items(list) : QStringList();
            if (rows == expected)
                break;
            QApplication::processEvents();
            QThread::msleep(20);
        } while (std::chrono::steady_clock::now() < deadline);
        return rows;
    }

    const std::string m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "/";
    const fs::path m_home = cwd.file("home");
    const fs::path m_config = cwd.file("config");
    const fs::path m_firefox = m_home / ".mozilla/firefox/p.default";
};

// Each row of a browser's bookmark shows the browser and its folders before its URL, and is
// found by their words too, below the list's own of the same rank.
TEST_F(BrowserBookmarks, RowsShowTheBrowserAndFoldersAndAreFoundByThem) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            EXPECT_EQ(
                typeUntilFound(titleBox, "wiki", {"wiki of our own", "Team wiki", "社内 Wiki"}),
                QStringList({"wiki of our own", "Team wiki", "社内 Wiki"}));
            QWidget* rows = searchRows();
            EXPECT_EQ(rowUrl(rows, 0), "https://own.example/");
            EXPECT_EQ(rowUrl(rows, 1), "Firefox (default) › ブックマークツールバー › 仕事　"
                                       "https://wiki.example/?q='quoted'");
            EXPECT_EQ(
                rowUrl(rows, 2),
                "Chromium (Default) › ブックマーク バー › 仕事　https://chromium-wiki.example/");
            EXPECT_EQ(searchCount(), "3件");
            replaceText(titleBox, "仕事 wiki");
            EXPECT_EQ(items(searchRows()), QStringList({"Team wiki", "社内 Wiki"}));
            replaceText(titleBox, "firefox recipes");
            EXPECT_EQ(items(searchRows()), QStringList({"Recipes"}));
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// Enter and a click open a browser's bookmark as it stands, its quotes too; the display field
// shows the URL of the row highlighted.
TEST_F(BrowserBookmarks, EnterAndAClickOpenTheBrowsersBookmark) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeUntilFound(titleBox, "team", {"Team wiki"});
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "https://wiki.example/?q='quoted'");
            pressKey(titleBox, Qt::Key_Return);
            EXPECT_EQ(waitForCalls(1), Calls{{"https://wiki.example/?q='quoted'"}});
            replaceText(titleBox, "wiki");
            clickItem(searchRows(), 2);
            Calls calls = waitForCalls(2);
            std::sort(calls.begin(), calls.end());
            EXPECT_EQ(calls, (Calls{{"https://chromium-wiki.example/"},
                                    {"https://wiki.example/?q='quoted'"}}));
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// Alt+A on a browser's row offers it whole in the entry dialog, which checks it as any other:
// taken, it is the list's own; one whose URL the list holds is refused.
TEST_F(BrowserBookmarks, AltAAddsTheHighlightedBrowsersBookmarkThroughTheEntryDialog) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeUntilFound(titleBox, "wiki", {"wiki of our own", "Team wiki", "社内 Wiki"});
            pressKey(titleBox, Qt::Key_Down);
            pressKey(w, Qt::Key_A, Qt::AltModifier);
        })
        .thenOn("追加・修正",
                [](QWidget* entry) {
                    EXPECT_EQ(textOf(control(entry, IDC_ENTRY_TITLE)), "Team wiki");
                    EXPECT_EQ(textOf(control(entry, IDC_ENTRY_URL)),
                              "https://wiki.example/?q='quoted'");
                    // OK waits for the user's first edit, as for any entry offered.
                    EXPECT_FALSE(isEnabled(control(entry, IDOK)));
                    pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_End);
                    typeText(control(entry, IDC_ENTRY_TITLE), " ");
                    pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_Backspace);
                    click(control(entry, IDOK));
                })
        .then([&](QWidget* w) {
            EXPECT_EQ(readFile(cwd.file("url.qvl")),
                      listFile({{"Team wiki", "https://wiki.example/?q='quoted'"},
                                {"wiki of our own", "https://own.example/"}}));
            // Now the list's own, and still the browser's.
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            replaceText(titleBox, "team");
            EXPECT_EQ(items(searchRows()), QStringList({"Team wiki", "Team wiki"}));
            pressKey(titleBox, Qt::Key_Down);
            pressKey(w, Qt::Key_A, Qt::AltModifier);
        })
        .thenOn("追加・修正",
                [](QWidget* entry) {
                    pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_End);
                    typeText(control(entry, IDC_ENTRY_TITLE), " ");
                    pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_Backspace);
                    click(control(entry, IDOK));
                })
        .thenOn("メッセージ", [](QWidget* box) { answer(box, IDOK); })
        .thenOn("追加・修正", [](QWidget* entry) { pressKey(entry, Qt::Key_Escape); })
        .then([](QWidget* w) {
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A bookmark the browser adds while the window is open is found once the file has stood
// still; a profile that goes drops its rows.
TEST_F(BrowserBookmarks, FollowsTheBrowsersChanges) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeUntilFound(titleBox, "recipes", {"Recipes"});
            {
                Db db(m_firefox / "places.sqlite", false);
                db.Bookmark(Db::MENU, 2, "Recipes, new", "https://new-recipes.example/");
            }
            EXPECT_EQ(typeUntilFound(titleBox, "recipes", {"Recipes", "Recipes, new"}),
                      QStringList({"Recipes", "Recipes, new"}));
            // Read and let go: no file of the home is held open.
            for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
                std::error_code error;
                EXPECT_FALSE(
                    fs::read_symlink(fd.path(), error).string().starts_with(m_home.string()))
                    << fs::read_symlink(fd.path(), error);
            }
            fs::remove_all(m_config / "chromium");
            EXPECT_EQ(typeUntilFound(titleBox, "wiki", {"wiki of our own", "Team wiki"}),
                      QStringList({"wiki of our own", "Team wiki"}));
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// The settings list every profile found, those chosen ticked, and say why a chosen one is not
// found; what the user ticks is kept and searched from then on.
TEST_F(BrowserBookmarks, TheSettingsChooseTheProfilesAndTellWhyOneIsNotFound) {
    writeFile(m_config / "chromium/Default/Bookmarks", "not json");
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeUntilFound(titleBox, "recipes", {"Recipes"});
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_C, Qt::AltModifier);
        })
        .thenOn("設定",
                [&](QWidget* settings) {
                    QWidget* profiles = control(settings, IDC_SEARCH_BROWSERS);
                    EXPECT_EQ(items(profiles),
                              QStringList({"Firefox (default)", "Chromium (Default)"}));
                    EXPECT_EQ(textOf(control(settings, IDC_BROWSERS_PROBLEM)).section('\n', 0, 0),
                              "ブックマーク（" +
                                  QString::fromStdString(
                                      (m_config / "chromium/Default/Bookmarks").string()) +
                                  "）を読み込めません。");
                    clickItem(profiles, 0);
                    pressKey(profiles, Qt::Key_Space); // Firefox unticked
                    click(control(settings, IDOK));
                })
        .then([&](QWidget* w) {
            EXPECT_EQ(readFile(m_config / "quivermark/quivermark.conf"),
                      "[Browsers]\nSearch1=" + (m_config / "chromium/Default").string() + "\n");
            EXPECT_EQ(typeUntilFound(control(w, IDC_TITLE_BOX), "recipes", {}), QStringList());
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// With every profile unticked, none is searched any longer.
TEST_F(BrowserBookmarks, UntickingEveryProfileDropsTheirRows) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            typeUntilFound(control(w, IDC_TITLE_BOX), "wiki",
                           {"wiki of our own", "Team wiki", "社内 Wiki"});
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_C, Qt::AltModifier);
        })
        .thenOn("設定",
                [&](QWidget* settings) {
                    QWidget* profiles = control(settings, IDC_SEARCH_BROWSERS);
                    clickItem(profiles, 0);
                    pressKey(profiles, Qt::Key_Space);
                    pressKey(profiles, Qt::Key_Down);
                    pressKey(profiles, Qt::Key_Space);
                    click(control(settings, IDOK));
                })
        .then([&](QWidget* w) {
            EXPECT_EQ(readFile(m_config / "quivermark/quivermark.conf"), "[Browsers]\n");
            EXPECT_EQ(typeUntilFound(control(w, IDC_TITLE_BOX), "wiki", {"wiki of our own"}),
                      QStringList({"wiki of our own"}));
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A browser's bookmark shows its site's icon, as the browser keeps it, the list's own or not.
TEST_F(BrowserBookmarks, ARowShowsItsSitesIcon) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeUntilFound(titleBox, "recipes", {"Recipes"});
            // The middle of the picture before the row, 6 pixels in and 16 square, as painted.
            QRgb painted = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            do {
                replaceText(titleBox, "recipes");
                auto* view = qobject_cast<QListView*>(searchRows());
                ASSERT_TRUE(view);
                const QRect rect = view->visualRect(view->model()->index(0, 0));
                painted = view->viewport()->grab().toImage().pixel(6 + 8, rect.center().y());
                QApplication::processEvents();
            } while (painted != 0xffff0000 && std::chrono::steady_clock::now() < deadline);
            EXPECT_EQ(painted, 0xffff0000);
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace

// The first start on the user's data folder offers the browsers' bookmarks, once.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/ui/driver/UiDriver.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

// Runs the main window's first start against a made-up home and checks what the offer of browser
// bookmarks leaves behind. SetUp points HOME at the temporary folder before a window exists, start
// opens a new CLauncherDlg and returns once its modal run is over, and the script's steps follow
// the windows in the order they appear. Taking bookmarks and putting the offer off both leave a
// marker file, which answered looks for; two tests then start again and expect the main window
// alone.
const QString kOffer = "ブラウザのブックマーク";

// A home with a Firefox and a Chromium profile, an empty list, and the user's state folder
// in the home; the window is on the user's data folder's list.
class FirstStartTest : public testing::Test {
protected:
    void SetUp() override {
        // With the two XDG variables unset, their standard defaults below HOME apply, .config and
        // .local/state, so profiles and state are looked for in the temporary folder and not in
        // the tester's own home.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            // A variable that was not set is not recorded, so TearDown leaves it unset.
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            unsetenv(name);
        }
        setenv("HOME", cwd.path().c_str(), 1);
        writeFile(cwd.file("url.qvl"), listFile({}));
        fs::create_directories(cwd.file(".mozilla/firefox/abc.default-release"));
        // IsRelative=1 makes Path count from the folder of profiles.ini.
        writeFile(cwd.file(".mozilla/firefox/profiles.ini"),
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
        Db db(cwd.file(".mozilla/firefox/abc.default-release/places.sqlite"), true);
        // One title with two addresses: the pair makes the import rename the second.
        db.Bookmark(Db::MENU, 0, "ログイン", "https://a.example/login");
        db.Bookmark(Db::TOOLBAR, 0, "ログイン", "https://b.example/login");
        fs::create_directories(cwd.file(".config/chromium/Default"));
        writeFile(cwd.file(".config/chromium/Default/Bookmarks"),
                  R"({"roots": {"bookmark_bar": {"children": [{"name": "From Chromium",)"
                  R"( "type": "url", "url": "https://chromium.example/"}], "type": "folder"}}})");
    }
    void TearDown() override {
        unsetenv("HOME");
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // Runs the main window through the steps.
    void start(UiScript& script) {
        CLauncherDlg dlg;
        // Set on later starts as well, so a missing offer there comes from the earlier answer and
        // not from this flag.
        dlg.m_bOfferBrowsers = true;
        script.run([&] { dlg.DoModal(); });
    }
    // A later start finds the main window alone.
    void startWithoutOffer() {
        UiScript script;
        script.then([](QWidget* w) {
            // An offer would come up first and fail this check with its own caption.
            EXPECT_EQ(windowCaption(w), "QUIVERMARK");
            pressKey(w, Qt::Key_Escape);
        });
        start(script);
    }
    bool answered() const {
        return fs::exists(cwd.file(".local/state/quivermark/browsers-offered"));
    }

    static Qt::CheckState tick(QWidget* list, int row) {
        return qobject_cast<QListWidget*>(list)->item(row)->checkState();
    }

    TempCwd cwd;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(FirstStartTest, EachProfileIsOfferedWithItsCountAndTheTickedOnesComeIn) {
    UiScript script;
    script
        .thenOn(kOffer,
                [&](QWidget* offer) {
                    QWidget* list = control(offer, IDC_PROFILES);
                    EXPECT_EQ(items(list), QStringList({"Firefox (default-release)　2件",
                                                        "Chromium (Default)　1件"}));
                    EXPECT_EQ(tick(list, 0), Qt::Checked);
                    EXPECT_EQ(tick(list, 1), Qt::Checked);
                    // The click picks the row and Space then toggles its tick; a click that
                    // toggled too would leave it ticked.
                    clickItem(list, 1);
                    pressKey(list, Qt::Key_Space);
                    EXPECT_EQ(tick(list, 1), Qt::Unchecked);
                    pressKey(offer, Qt::Key_Return); // 取り込む
                })
        .then([](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "情報");
            // Firefox's two bookmarks come in; Chromium's one, unticked, does not. The menu's ログイン
            // keeps its title, and the toolbar's has its host, b.example, added.
            EXPECT_EQ(messageText(box),
                      "2件のブックマークを追加しました。\n\n"
                      "1件は、同じタイトルでＵＲＬの違うブックマークがあるため、タイトルを変えて"
                      "追加しました：\n"
                      "　「ログイン」→「ログイン (b.example)」");
            answer(box, IDOK);
        })
        .then([](QWidget* w) {
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)),
                      QStringList({"ログイン", "ログイン (b.example)"}));
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), "2");
            pressKey(w, Qt::Key_Escape);
        });
    start(script);
    EXPECT_EQ(readFile(cwd.file("url.qvl")),
              listFile({{"ログイン", "https://a.example/login"},
                        {"ログイン (b.example)", "https://b.example/login"}}));
    EXPECT_TRUE(answered());

    // Emptied again so that the second start finds the same list as the first, and bookmarks
    // already taken in cannot be what holds the offer back.
    writeFile(cwd.file("url.qvl"), listFile({}));
    startWithoutOffer();
}

TEST_F(FirstStartTest, LaterBringsNothingInAndIsNotAskedAgain) {
    UiScript script;
    script.thenOn(kOffer, [](QWidget* offer) { click(control(offer, IDCANCEL)); })
        .then([](QWidget* w) {
            EXPECT_EQ(rowCount(control(w, IDC_TITLE_BOX)), 0);
            pressKey(w, Qt::Key_Escape);
        });
    start(script);
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile({}));
    // Putting the offer off is recorded as an answer too.
    EXPECT_TRUE(answered());
    startWithoutOffer();
}

// Nothing ticked is no answer yet: the dialog says so and stays.
TEST_F(FirstStartTest, TakingNothingTickedAsksForATick) {
    UiScript script;
    script
        .thenOn(kOffer,
                [](QWidget* offer) {
                    QWidget* list = control(offer, IDC_PROFILES);
                    // Both rows start ticked, so one Space on each leaves none.
                    for (int row : {0, 1}) {
                        clickItem(list, row);
                        pressKey(list, Qt::Key_Space);
                    }
                    pressKey(offer, Qt::Key_Return);
                })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box), "取り込むプロファイルに印を付けてください。");
            answer(box, IDOK);
        })
        .then([](QWidget* offer) {
            // The offer is still there after the message, and Escape now closes it as an answer.
            EXPECT_EQ(windowCaption(offer), kOffer);
            pressKey(offer, Qt::Key_Escape); // あとで
        })
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); });
    start(script);
    EXPECT_TRUE(answered());
}

} // namespace

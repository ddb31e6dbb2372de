// The first start on the data folder, under a real X server: the browsers' profiles that the
// test makes in the home are offered, taken with Enter, and not offered again.

#include "ProgramFolder.h"
#include "StandInBrowser.h"
#include "XServer.h"
#include "tests/ListFile.h"
#include "tests/external/PlacesDatabase.h"

namespace {

using FirstStartOffer = ProgramFolder;
using Db = CPlacesDatabase;

TEST_F(FirstStartOffer, TheBrowsersBookmarksAreOfferedOnceAndTakenWithEnter) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const fs::path firefox = m_home / ".mozilla/firefox/abc.default-release";
    fs::create_directories(firefox);
    writeFile(m_home / ".mozilla/firefox/profiles.ini",
              "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
    {
        Db db((firefox / "places.sqlite").string(), true);
        db.Bookmark(Db::MENU, 0, "From Firefox", "https://firefox.example/");
    }
    fs::create_directories(m_home / ".config/chromium/Default");
    writeFile(m_home / ".config/chromium/Default/Bookmarks",
              R"({"roots": {"bookmark_bar": {"children": [{"name": "From Chromium",)"
              R"( "type": "url", "url": "https://chromium.example/"}], "type": "folder"}}})");
    // The data folder holds the stand-in browser's settings, and no list yet.
    fs::create_directories(dataFolder());
    fs::permissions(dataFolder(), fs::perms::owner_all);
    useStandInBrowser(dataFolder());
    const std::map<std::string, std::optional<std::string>> onX = {{"DISPLAY", x.display()},
                                                                   {"QT_QPA_PLATFORM", "xcb"}};

    const pid_t first = start(m_dir, onX);
    ASSERT_TRUE(x.focusWindow("ブラウザのブックマーク", first));
    x.xdotool("key Return"); // 取り込む, both ticked
    ASSERT_TRUE(x.focusWindow("情報", first));
    x.xdotool("key Return");
    const std::string empty = listFile({});
    EXPECT_EQ(waitForChange(dataFolder() / "url.qvl", empty),
              empty + "From Firefox\r\nhttps://firefox.example/\r\n"
                      "From Chromium\r\nhttps://chromium.example/\r\n");
    kill(first, SIGTERM);
    exitStatus(first);
    // Kept beside no list.
    EXPECT_TRUE(fs::exists(m_home / ".local/state/quivermark/browsers-offered"));
    EXPECT_FALSE(fs::exists(m_dir / "url.qvl"));

    // Answered: an empty list again is not offered them again, and the window takes the keys.
    writeFile(dataFolder() / "url.qvl", empty);
    const pid_t second = start(m_dir, onX);
    ASSERT_TRUE(x.focusWindow("QUIVERMARK", second));
    x.xdotool("type http://typed.example/");
    x.xdotool("key Return");
    EXPECT_EQ(browsedUrls(dataFolder(), 1), std::vector<std::string>{"http://typed.example/"});
}

} // namespace

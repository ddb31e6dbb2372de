// "外部ファイル(&O)" in the built program under a real X server, by real key events: its access
// key opens the menu, a profile comes in, and Save writes it to the list file.

#include "ProgramFolder.h"
#include "XServer.h"
#include "tests/ListFile.h"

#include <algorithm>

namespace {

using ExternalMenu = ProgramFolder;

TEST_F(ExternalMenu, AltOOpensTheMenuAndAProfileComesInAndIsSaved) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    fs::create_directories(m_dir / ".config/chromium/Default");
    writeFile(m_dir / ".config/chromium/Default/Bookmarks",
              R"({"roots": {"bookmark_bar": {"children": [{"name": "From Chromium",)"
              R"( "type": "url", "url": "https://chromium.example/"}], "type": "folder"}}})");
    const std::string list = kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n";
    writeFile(m_dir / "url.qvl", list);
    const pid_t pid = start(m_dir, {{"DISPLAY", x.display()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"HOME", m_dir.string()},
                                    {"XDG_CONFIG_HOME", (m_dir / ".config").string()}});

    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+e space"); // two buttons carry E: the first takes the focus
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key alt+o");
    // The menu is a third window beside the main window and the editor.
    bool bMenuShown = false;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !bMenuShown && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
        const std::string windows =
            x.output("xdotool search --onlyvisible --pid " + std::to_string(pid));
        bMenuShown = std::count(windows.begin(), windows.end(), '\n') >= 3;
    }
    ASSERT_TRUE(bMenuShown);
    x.xdotool("key Down Return"); // the profile, the menu's first item
    ASSERT_TRUE(x.focusWindow("情報"));
    x.xdotool("key Return");
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key alt+s");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list),
              list + "From Chromium\r\nhttps://chromium.example/\r\n");
}

} // namespace

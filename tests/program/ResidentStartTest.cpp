// The built program staying resident under a real X server: ending it hides its window, a
// second start brings it back active with its text selected, and `--quit` ends it, asking
// first about quick adds no save could write.

#include "ProgramFolder.h"
#include "StandInBrowser.h"
#include "XServer.h"
#include "tests/ListFile.h"

namespace {

class ResidentStart : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        fs::create_directories(m_home / ".config/quivermark");
        writeFile(m_home / ".config/quivermark/quivermark.conf", "[Launcher]\nStayResident=true\n");
        writeFile(m_dir / "url.qvl", kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n"
                                                       "Beta\r\nhttp://beta.example/\r\n");
    }
    std::map<std::string, std::optional<std::string>> onX(const XServer& x) const {
        return {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}};
    }
    // Once none of the program's windows is on the screen; false after 10 s.
    static bool hidden(const XServer& x, pid_t pid) {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            if (x.firstLine("xdotool search --onlyvisible --pid " + std::to_string(pid)).empty())
                return true;
        }
        return false;
    }
};

// What the second start shows takes the keys at once, and typing replaces the text: "Be"
// typed over "Alpha" opens Beta, not a title "AlphaBe".
TEST_F(ResidentStart, ASecondStartShowsTheHiddenWindowActiveWithItsTextSelected) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    useStandInBrowser(m_dir);
    const pid_t pid = start(m_dir, onX(x));
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("type Al");
    x.xdotool("key Escape"); // the search list
    x.xdotool("key Escape");
    ASSERT_TRUE(hidden(x, pid));
    EXPECT_TRUE(stillRunning(pid));

    EXPECT_EQ(exitStatus(start(m_dir, onX(x))), 0);
    const std::string window = x.windowOf(pid);
    ASSERT_FALSE(window.empty());
    // Without a window manager the focus is the X server's: the window took it itself.
    for (auto until = std::chrono::steady_clock::now() + 10s;
         x.firstLine("xdotool getwindowfocus") != std::to_string(std::stoul(window, nullptr, 16)) &&
         std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(x.firstLine("xdotool getwindowfocus"),
              std::to_string(std::stoul(window, nullptr, 16)));
    x.xdotool("type Be");
    x.xdotool("key Return");
    EXPECT_EQ(browsedUrls(m_dir, 1), std::vector<std::string>{"http://beta.example/"});
    EXPECT_TRUE(hidden(x, pid));

    EXPECT_EQ(exitStatus(start(m_dir, onX(x), {"--quit"})), 0);
    EXPECT_EQ(exitStatus(pid), 0);
}

// The summon key puts the active window away, hidden as it stays resident, and brings it back
// in front with its text selected.
TEST_F(ResidentStart, TheSummonKeyHidesTheWindowAndShowsItAgain) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    useStandInBrowser(m_dir);
    writeFile(m_home / ".config/quivermark/quivermark.conf",
              "[Launcher]\nStayResident=true\nSummonKey=Ctrl+Alt+K\n");
    const pid_t pid = start(m_dir, onX(x));
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("type Al");
    x.xdotool("key Escape"); // the search list
    x.xdotool("key ctrl+alt+k");
    ASSERT_TRUE(hidden(x, pid));
    x.xdotool("key ctrl+alt+k");
    ASSERT_FALSE(x.windowOf(pid).empty());
    x.xdotool("type Be");
    x.xdotool("key Return");
    EXPECT_EQ(browsedUrls(m_dir, 1), std::vector<std::string>{"http://beta.example/"});
    EXPECT_TRUE(stillRunning(pid));
}

// "--quit" asks over the window about a quick add that no save could write (the list's mode
// is read-only, which the store keeps to, even for root): No keeps the program running and the
// job says so; Yes ends it, and the job returns once it has.
TEST_F(ResidentStart, QuitAsksAboutAnUnsavedQuickAdd) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    fs::permissions(m_dir / "url.qvl", fs::perms(0444));
    const pid_t pid = start(m_dir, onX(x));
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+a");
    ASSERT_TRUE(x.focusWindow("追加・修正"));
    x.xdotool("type Gamma");
    x.xdotool("key Tab");
    x.xdotool("type gamma.example");
    x.xdotool("key Return");
    ASSERT_TRUE(x.focusWindow("メッセージ")); // the list could not be written
    x.xdotool("key Return");
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key Escape");
    ASSERT_TRUE(hidden(x, pid));

    const pid_t kept = start(m_dir, onX(x), {"--quit"}, "kept");
    ASSERT_TRUE(x.focusWindow("確認"));
    x.xdotool("key alt+n");
    EXPECT_EQ(exitStatus(kept), 1);
    EXPECT_NE(readFile(m_runtime / "kept.err").find("取り消されました"), std::string::npos);
    EXPECT_TRUE(stillRunning(pid));

    const pid_t quit = start(m_dir, onX(x), {"--quit"});
    ASSERT_TRUE(x.focusWindow("確認"));
    x.xdotool("key alt+y");
    EXPECT_EQ(exitStatus(quit), 0);
    EXPECT_EQ(exitStatus(pid), 0);
}

// Without a window on the list there is nothing to end; a window that does not stay resident
// ends as its "終了" ends it.
TEST_F(ResidentStart, QuitWithoutAWindowAndWithOneNotResident) {
    const pid_t none = start(m_dir, {}, {"--quit"}, "none");
    EXPECT_EQ(exitStatus(none), 0);
    EXPECT_NE(readFile(m_runtime / "none.err").find("動いている QUIVERMARK はありません"),
              std::string::npos);

    fs::remove(m_home / ".config/quivermark/quivermark.conf");
    const pid_t pid = start();
    ASSERT_TRUE(stillRunning(pid));
    EXPECT_EQ(exitStatus(start(m_dir, {}, {"--quit"})), 0);
    EXPECT_EQ(exitStatus(pid), 0);
}

} // namespace

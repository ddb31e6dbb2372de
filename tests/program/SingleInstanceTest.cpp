// One program per folder: a second start hands over to the first and ends.

#include "ProgramFolder.h"
#include "XServer.h"

namespace {

using SingleInstance = ProgramFolder;

// Every name in the folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename()] = {readFile(entry.path()), entry.last_write_time()};
    return files;
}

TEST_F(SingleInstance, SecondStartInTheSameFolderEndsWithZeroAndWritesNothing) {
    const pid_t first = start();
    waitForFile("url.ini");
    waitForFile("url.qvl");
    const auto before = snapshot(m_dir);

    // By a path through a symbolic link too: the same folder.
    const fs::path link = m_runtime / "link";
    fs::create_directory_symlink(m_dir, link);
    EXPECT_EQ(exitStatus(start()), 0);
    EXPECT_EQ(exitStatus(start(link)), 0);

    EXPECT_EQ(snapshot(m_dir), before);
    EXPECT_TRUE(stillRunning(first));
}

TEST_F(SingleInstance, AKilledProgramsLockDoesNotBlock) {
    const pid_t first = start();
    waitForFile("url.qvl");
    ASSERT_TRUE(stillRunning(first));
    kill(first, SIGKILL);
    EXPECT_EQ(exitStatus(first), 128 + SIGKILL);

    EXPECT_TRUE(stillRunning(start()));
}

TEST_F(SingleInstance, ProgramsInTwoFoldersRunSideBySide) {
    const fs::path other = makeTempFolder("qm-program-other");
    const pid_t first = start();
    const pid_t second = start(other);
    EXPECT_TRUE(stillRunning(first));
    EXPECT_TRUE(stillRunning(second));
    EXPECT_TRUE(fs::exists(other / "url.qvl"));
    fs::remove_all(other);
}

// The lock lives in the runtime folder; the folder a sync tool copies holds only the lists.
TEST_F(SingleInstance, KeepsItsLockOutsideTheFolder) {
    EXPECT_TRUE(stillRunning(start()));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"url.ini", "url.qvl"}));
    EXPECT_FALSE(fs::is_empty(m_runtime / "quivermark"));
}

TEST_F(SingleInstance, SecondStartBringsTheRunningWindowToTheFront) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("xwininfo"))
        GTEST_SKIP()
            << "needs Xvfb, xdotool and xwininfo (Debian packages xvfb, xdotool, x11-utils)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::map<std::string, std::string> env = {{"DISPLAY", x.display()},
                                                    {"QT_QPA_PLATFORM", "xcb"}};
    const fs::path other = makeTempFolder("qm-program-other");

    const pid_t first = start(m_dir, env);
    const std::string firstWindow = x.windowOf(first);
    ASSERT_FALSE(firstWindow.empty());
    const pid_t elsewhere = start(other, env);
    const std::string otherWindow = x.windowOf(elsewhere);
    ASSERT_FALSE(otherWindow.empty());
    x.firstLine("xdotool windowraise " + otherWindow);
    ASSERT_EQ(x.topWindow(), otherWindow);

    EXPECT_EQ(exitStatus(start(m_dir, env)), 0);
    for (auto until = std::chrono::steady_clock::now() + 5s;
         x.topWindow() != firstWindow && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(x.topWindow(), firstWindow);
    fs::remove_all(other);
}

} // namespace

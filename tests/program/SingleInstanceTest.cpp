// One program per folder: a second start hands over to the first and ends.

#include "ProgramFolder.h"

#include <cstdio>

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

// A virtual X server for the test: window focus is what the program tests need of it.
class XServer {
public:
    XServer() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        char number[16] = {};
        if (m_pid > 0 && read(pipeFds[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::string(number, std::strcspn(number, "\n"));
        close(pipeFds[0]);
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

    // The process whose window has the input focus, once it is pid; 0 when no window of pid
    // gets it within 5 s.
    pid_t waitForFocus(pid_t pid) const {
        const std::string command =
            "DISPLAY=" + m_display + " xdotool getwindowfocus getwindowpid 2>/dev/null";
        for (auto until = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            FILE* out = popen(command.c_str(), "r");
            int focused = 0;
            const bool bRead = out && fscanf(out, "%d", &focused) == 1;
            if (out)
                pclose(out);
            if (bRead && focused == pid)
                return pid;
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

TEST_F(SingleInstance, SecondStartBringsTheRunningWindowToTheFront) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::map<std::string, std::string> env = {{"DISPLAY", x.display()},
                                                    {"QT_QPA_PLATFORM", "xcb"}};
    const fs::path other = makeTempFolder("qm-program-other");

    const pid_t first = start(m_dir, env);
    ASSERT_EQ(x.waitForFocus(first), first);
    const pid_t elsewhere = start(other, env);
    ASSERT_EQ(x.waitForFocus(elsewhere), elsewhere);

    EXPECT_EQ(exitStatus(start(m_dir, env)), 0);
    EXPECT_EQ(x.waitForFocus(first), first);
    fs::remove_all(other);
}

} // namespace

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

    // The first line that a command run on this display prints, or an empty text.
    std::string firstLine(const std::string& command) const {
        const std::string line = "DISPLAY=" + m_display + " " + command + " 2>/dev/null";
        std::string first;
        if (FILE* out = popen(line.c_str(), "r")) {
            char buffer[256] = {};
            if (fgets(buffer, sizeof buffer, out))
                first.assign(buffer, std::strcspn(buffer, "\n"));
            pclose(out);
        }
        return first;
    }

    // The program's window, in hexadecimal, once it is on the screen; empty after 10 s.
    std::string windowOf(pid_t pid) const {
        char hex[32] = {};
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            const std::string id =
                firstLine("xdotool search --onlyvisible --pid " + std::to_string(pid));
            if (!id.empty()) {
                std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
                break;
            }
        }
        return hex;
    }

    // The program window on top of all others: xwininfo lists the topmost first. Without a
    // window manager, raising is what the X server does at once; giving the focus depends
    // on event times and is left out.
    std::string topWindow() const {
        const std::string line = firstLine("xwininfo -root -children | grep '\"QUIVERMARK\": '");
        return line.substr(line.find_first_not_of(' '),
                           line.find(' ', line.find('0')) - line.find_first_not_of(' '));
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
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

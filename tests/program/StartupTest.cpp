// The built program, started in a folder of its own on the offscreen platform.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qm-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        fs::remove_all(m_dir);
    }

    void start() {
        m_pid = fork();
        ASSERT_NE(m_pid, -1);
        if (m_pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (chdir(m_dir.c_str()) == 0)
                execl(QM_PROGRAM, QM_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Waits until the file holds bytes that stop changing, or gives up after 10 s.
    std::string waitForFile(const char* name) {
        std::string last;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            std::string now = readFile(m_dir / name);
            if (!now.empty() && now == last)
                return now;
            last = now;
        }
        return last;
    }

    // Still running after a while: its window is up and waiting for the user.
    bool stillRunning() {
        std::this_thread::sleep_for(500ms);
        return waitpid(m_pid, nullptr, WNOHANG) == 0;
    }

    fs::path m_dir;
    pid_t m_pid = -1;
};

TEST_F(Program, FirstStartCreatesBothFilesAndOpensItsWindow) {
    start();
    std::string settings = waitForFile("url.ini");
    EXPECT_EQ(waitForFile("url.qvl"), "[QUIVERMARK LIST]\r\n");

    // The home page is the program's own default: one line, whatever it is.
    const std::string head = "[Browser]\r\n\r\n[HOME PAGE]\r\n";
    ASSERT_TRUE(settings.starts_with(head)) << settings;
    std::string homePage = settings.substr(head.size());
    ASSERT_TRUE(homePage.ends_with("\r\n"));
    homePage.resize(homePage.size() - 2);
    EXPECT_FALSE(homePage.empty());
    EXPECT_EQ(homePage.find_first_of("\r\n"), std::string::npos);

    EXPECT_TRUE(stillRunning());
}

TEST_F(Program, StartingLeavesExistingFilesAsTheyAre) {
    const std::string settings = "[Browser]\n/usr/bin/true\n\n[HOME PAGE]\nhttp://home.example/\n";
    const std::string list = "[QUIVERMARK LIST]\nA title\nhttp://a.example/\n";
    writeFile(m_dir / "url.ini", settings);
    writeFile(m_dir / "url.qvl", list);

    start();
    EXPECT_TRUE(stillRunning());
    EXPECT_EQ(readFile(m_dir / "url.ini"), settings);
    EXPECT_EQ(readFile(m_dir / "url.qvl"), list);
}

} // namespace

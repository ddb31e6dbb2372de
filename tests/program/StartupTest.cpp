// The built program, started in a folder of its own on the offscreen platform.

#include "ProgramFolder.h"
#include "tests/ListFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Program = ProgramFolder;

TEST_F(Program, FirstStartCreatesBothFilesAndOpensItsWindow) {
    const pid_t pid = start(m_dir, {}, {"--here"});
    std::string settings = waitForFile("url.ini");
    EXPECT_EQ(waitForFile("url.qvl"), listFile({}));

    // The home page is the program's own default: one line, whatever it is.
    const std::string head = "[Browser]\r\n\r\n[HOME PAGE]\r\n";
    ASSERT_TRUE(settings.starts_with(head)) << settings;
    std::string homePage = settings.substr(head.size());
    ASSERT_TRUE(homePage.ends_with("\r\n"));
    homePage.resize(homePage.size() - 2);
    EXPECT_FALSE(homePage.empty());
    EXPECT_EQ(homePage.find_first_of("\r\n"), std::string::npos);

    EXPECT_TRUE(stillRunning(pid));
}

TEST_F(Program, StartingLeavesExistingFilesAsTheyAre) {
    const std::string settings = "[Browser]\n/usr/bin/true\n\n[HOME PAGE]\nhttp://home.example/\n";
    const std::string list = kListFileHeader + "\nA title\nhttp://a.example/\n";
    writeFile(m_dir / "url.ini", settings);
    writeFile(m_dir / "url.qvl", list);

    EXPECT_TRUE(stillRunning(start()));
    EXPECT_EQ(readFile(m_dir / "url.ini"), settings);
    EXPECT_EQ(readFile(m_dir / "url.qvl"), list);
}

// The most memory the process has held, in kB.
long peakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

// A pipe as the list used to stop the program in its open before its window came up, and a
// link to /dev/zero filled its memory until it died. Both are refused and left as they are.
TEST_F(Program, APipeOrADeviceAsTheListIsNeitherWaitedOnNorRead) {
    const fs::path pipe = m_dir / "url.qvl";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    const pid_t first = start();
    EXPECT_TRUE(stillRunning(first));
    // A writer that does not wait finds no reader: the program does not hold the pipe open.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer < 0 ? errno : 0, ENXIO);
    if (writer >= 0)
        close(writer);
    EXPECT_TRUE(fs::is_fifo(pipe));
    kill(first, SIGTERM);

    const TempFolder otherFolder("qm-program");
    const fs::path& other = otherFolder.path();
    fs::create_symlink("/dev/zero", other / "url.qvl");
    const pid_t second = start(other);
    EXPECT_TRUE(stillRunning(second));
    EXPECT_LT(peakMemory(second), 200 * 1024);
    EXPECT_TRUE(fs::is_symlink(other / "url.qvl"));
}

} // namespace

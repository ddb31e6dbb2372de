// The built program, started in a folder of its own on the offscreen platform.

#include "ProgramFolder.h"

namespace {

using Program = ProgramFolder;

TEST_F(Program, FirstStartCreatesBothFilesAndOpensItsWindow) {
    const pid_t pid = start();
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

    EXPECT_TRUE(stillRunning(pid));
}

TEST_F(Program, StartingLeavesExistingFilesAsTheyAre) {
    const std::string settings = "[Browser]\n/usr/bin/true\n\n[HOME PAGE]\nhttp://home.example/\n";
    const std::string list = "[QUIVERMARK LIST]\nA title\nhttp://a.example/\n";
    writeFile(m_dir / "url.ini", settings);
    writeFile(m_dir / "url.qvl", list);

    EXPECT_TRUE(stillRunning(start()));
    EXPECT_EQ(readFile(m_dir / "url.ini"), settings);
    EXPECT_EQ(readFile(m_dir / "url.qvl"), list);
}

} // namespace

// The built program under a real X server: where the warning about a file it will not take
// appears. Window mapping is the X server's, which the offscreen platform does not show.

#include "ProgramFolder.h"
#include "XServer.h"

#include <map>
#include <sstream>

namespace {

using StartUpWarning = ProgramFolder;

// xdotool's "--shell" geometry: X, Y, WIDTH and HEIGHT.
std::map<std::string, int> geometry(const XServer& x, const std::string& window) {
    std::map<std::string, int> values;
    std::istringstream lines(x.xdotool("getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

TEST_F(StartUpWarning, ShowsOverTheMainWindowOnceThatIsOnScreen) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    writeFile(m_dir / "url.qvl", "my own notes\r\n");
    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});

    const std::string box = x.findWindow("--name '^メッセージ$'");
    ASSERT_FALSE(box.empty()) << "no warning";
    const std::string mainWindow =
        x.firstLine("xdotool search --onlyvisible --name '^QUIVERMARK$'");
    ASSERT_FALSE(mainWindow.empty()) << "the warning came before the main window";

    std::map<std::string, int> outer = geometry(x, mainWindow);
    std::map<std::string, int> inner = geometry(x, box);
    const int centreX = inner["X"] + inner["WIDTH"] / 2;
    const int centreY = inner["Y"] + inner["HEIGHT"] / 2;
    EXPECT_GT(centreX, outer["X"]);
    EXPECT_LT(centreX, outer["X"] + outer["WIDTH"]);
    EXPECT_GT(centreY, outer["Y"]);
    EXPECT_LT(centreY, outer["Y"] + outer["HEIGHT"]);
    EXPECT_EQ(readFile(m_dir / "url.qvl"), "my own notes\r\n");
}

} // namespace

// The three windows as a screen reader reads them: the built program under Xvfb, its controls
// read through the desktop's accessibility bus (AT-SPI) in a D-Bus session of the test's own.

#include "ProgramFolder.h"
#include "XServer.h"

#include <cstdio>

namespace {

using AccessibleNames = ProgramFolder;

// "window<TAB>role<TAB>name" for every control, from accessible_names.py.
std::vector<std::string> ControlsRead(const XServer& x, const fs::path& folder,
                                      const fs::path& runtime) {
    const std::string command = "timeout 90 dbus-run-session -- /usr/bin/python3 " +
                                std::string(QM_PROGRAM_TEST_DIR) + "/accessible_names.py " +
                                QM_PROGRAM + " " + folder.string() + " " + x.display() + " " +
                                runtime.string() + " 2>/dev/null";
    std::vector<std::string> lines;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, out)) {
            std::string line = buffer;
            if (line.ends_with('\n'))
                line.pop_back();
            if (std::count(line.begin(), line.end(), '\t') == 2)
                lines.push_back(line);
        }
        pclose(out);
    }
    return lines;
}

TEST_F(AccessibleNames, EveryControlOfTheThreeWindowsHasAName) {
    if (!haveProgram("Xvfb") || !haveProgram("dbus-run-session") ||
        std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb, a D-Bus session and pyatspi (Debian packages xvfb, "
                        "dbus-daemon, at-spi2-core, python3-pyatspi)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::vector<std::string> controls = ControlsRead(x, m_dir, m_runtime);

    std::set<std::string> windows;
    for (const std::string& line : controls) {
        const std::string window = line.substr(0, line.find('\t'));
        const std::string role =
            line.substr(window.size() + 1, line.rfind('\t') - window.size() - 1);
        windows.insert(window);
        // A label's name is its text, and the main window's two empty ones say nothing.
        if (role != "label") {
            EXPECT_NE(line.back(), '\t') << "unnamed: " << line;
        }
    }
    EXPECT_EQ(windows, (std::set<std::string>{"QUIVERMARK", "リスト編集", "設定"}));
    for (const char* named :
         {"QUIVERMARK\timage\tホームページを開く(H)", "リスト編集\tpush button\t上へ移動",
          "リスト編集\tpush button\t下へ移動", "設定\ttext\tホームページ"})
        EXPECT_NE(std::find(controls.begin(), controls.end(), named), controls.end()) << named;
}

} // namespace

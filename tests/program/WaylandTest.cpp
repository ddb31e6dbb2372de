// The built program under a Wayland compositor: weston's headless backend, which has no seat
// and so no keyboard; what keys do is tested under Xvfb.

#include "ProgramFolder.h"
#include "Weston.h"
#include "XServer.h"
#include "tests/ListFile.h"

namespace {

using Wayland = ProgramFolder;

TEST_F(Wayland, TheMainWindowIsShownAndPaintedNatively) {
    if (!haveProgram("weston"))
        GTEST_SKIP() << "needs weston (Debian package weston)";
    const Weston weston(m_runtime);
    ASSERT_TRUE(weston.ready());
    writeFile(m_dir / "url.qvl", kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n");
    // Qt's painting log tells when a window's picture has gone to the compositor. Without an
    // input method Qt 6.4's plugin survives a compositor without a seat.
    const fs::path log = m_runtime / "painting.err";
    const pid_t pid = start(m_dir,
                            {{"QT_QPA_PLATFORM", "wayland"},
                             {"WAYLAND_DISPLAY", "wayland-qm"},
                             {"QT_IM_MODULE", "none"},
                             {"QT_LOGGING_RULES", "qt.widgets.painting=true"}},
                            {}, "painting");
    bool bPainted = false;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !bPainted && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms))
        bPainted = readFile(log).find("Flushing top level") != std::string::npos;
    EXPECT_TRUE(bPainted) << readFile(log);
    EXPECT_TRUE(stillRunning(pid)) << readFile(log);
}

} // namespace

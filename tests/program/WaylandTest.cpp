// The built program under a Wayland compositor: weston's headless backend, which has no seat
// and so no keyboard; what keys do is tested under Xvfb.

#include "ProgramFolder.h"
#include "XServer.h"
#include "tests/ListFile.h"

namespace {

using Wayland = ProgramFolder;

// A compositor of the test's own, its socket in the test's runtime folder.
class Weston {
public:
    explicit Weston(const fs::path& runtime) : m_socket(runtime / "wayland-qm") {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-qm",
                   "--idle-time=0", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Weston() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // True once clients can connect, within 10 s.
    bool ready() const {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            if (fs::exists(m_socket))
                return true;
        }
        return false;
    }

private:
    fs::path m_socket;
    pid_t m_pid = -1;
};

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

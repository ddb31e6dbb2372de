// The summon key where the desktop portal binds it, as on Wayland: a stand-in portal on a
// session bus of the tests' own (dbus-run-session), which the window asks for the key and which
// sends its presses.

#include "platform/PortalShortcut.h"
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One for all the tests: Qt keeps its first connection to the session bus for the process.
class StandInPortal {
public:
    StandInPortal() : m_log(m_folder.file("portal.log")) {
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], 0);
            dup2(output[1], 1);
            execlp("dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3",
                   QM_STAND_IN_PORTAL, m_log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        if (FILE* out = fdopen(output[0], "r")) {
            char line[512];
            if (fgets(line, sizeof line, out) && std::string_view(line).starts_with("ready ")) {
                m_address = std::string(line + 6);
                m_address.pop_back();
            }
            std::fclose(out);
        }
        if (!m_address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~StandInPortal() {
        if (m_pid > 0) {
            close(m_input); // the stand-in ends, and the bus with it
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool ready() const { return !m_address.empty(); }

    // Calls one of the stand-in's own methods, with a text.
    void ask(const std::string& method, const std::string& text) const {
        const std::string command =
            "DBUS_SESSION_BUS_ADDRESS='" + m_address +
            "' dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop "
            "/org/freedesktop/portal/desktop org.quivermark.StandIn." +
            method + " string:'" + text + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The calls made so far, one a line; emptied for the next test.
    std::string calls() const { return readFile(m_log); }
    void forget() const { writeFile(m_log, ""); }

    // Handles events until the log holds text, within 10 s.
    bool logsSoon(const std::string& text) const {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
            settle();
            if (calls().find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    TempFolder m_folder;
    fs::path m_log;
    pid_t m_pid = -1;
    int m_input = -1;
    std::string m_address;
};

StandInPortal& portal() {
    static StandInPortal standIn;
    return standIn;
}

// Handles events until done() holds, within 10 s.
bool soon(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
        settle();
        if (done())
            return true;
    }
    return false;
}

class PortalShortcut : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v dbus-run-session >/dev/null && "
                        "/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null") != 0)
            GTEST_SKIP() << "needs a D-Bus session and python3-dbus (Debian packages "
                            "dbus-daemon, python3-dbus)";
        ASSERT_TRUE(portal().ready());
        portal().forget();
        portal().ask("SetVersion", "1");
    }
};

// The window asks for its key once it is on the screen. Pressed in the window, the key puts it
// away; pressed again, it brings it back in front with the title box's text selected.
TEST_F(PortalShortcut, TheWindowBindsItsKeyAndEachPressShowsOrPutsAwayTheWindow) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile({{"Alpha", "http://alpha.example/"}}));
    fs::create_directories(cwd.file("config/quivermark"));
    writeFile(cwd.file("config/quivermark/quivermark.conf"), "[Launcher]\nSummonKey=Ctrl+Alt+K\n");
    const ScopedVariable config("XDG_CONFIG_HOME", cwd.file("config").c_str());
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            ASSERT_TRUE(portal().logsSoon(
                "BindShortcuts summon CTRL+ALT+k QUIVERMARK のウィンドウを呼び出す\n"));
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeText(titleBox, "old");
            portal().ask("Press", "token-1");
            EXPECT_TRUE(soon([w] { return w->isMinimized(); }));
            portal().ask("Press", "token-2");
            EXPECT_TRUE(soon([w] { return !w->isMinimized() && w->isActiveWindow(); }));
            EXPECT_TRUE(titleBox->isAncestorOf(QApplication::focusWidget()));
            EXPECT_EQ(selectedText(titleBox), "old");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(portal().calls().find("CreateSession"), 0u) << portal().calls();
}

// Each press hands over the activation token the desktop gave with it, for the window to come
// to the front with; once the shortcut is let go of, its session's presses are not taken.
TEST_F(PortalShortcut, EachPressGivesItsActivationTokenUntilLetGo) {
    std::optional<CPortalShortcut::Outcome> outcome;
    std::vector<std::string> tokens;
    CPortalShortcut shortcut([&](const std::string& token) { tokens.push_back(token); },
                             [&](CPortalShortcut::Outcome told) { outcome = told; });
    std::string problem;
    shortcut.Bind(*CKeyChord::FromText("Ctrl+Alt+K", problem), "QUIVERMARK");
    ASSERT_TRUE(soon([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, CPortalShortcut::BOUND);
    for (const char* token : {"token-1", ""})
        portal().ask("Press", token);
    EXPECT_TRUE(soon([&] { return tokens.size() == 2; }));
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-1", ""}));

    shortcut.Release();
    portal().ask("Press", "token-2");
    // The portal's answers come in the order it sent them: another binding's comes after the
    // press.
    std::optional<CPortalShortcut::Outcome> after;
    CPortalShortcut another([](const std::string&) {},
                            [&](CPortalShortcut::Outcome told) { after = told; });
    another.Bind(*CKeyChord::FromText("Ctrl+Alt+J", problem), "QUIVERMARK");
    ASSERT_TRUE(soon([&] { return after.has_value(); }));
    EXPECT_EQ(tokens.size(), 2u);
}

// A portal whose interface is older than the first version, or that has none, is not asked
// for a shortcut.
TEST_F(PortalShortcut, APortalWithoutAKnownVersionIsNotUsed) {
    for (const char* version : {"0", "none"}) {
        SCOPED_TRACE(version);
        portal().ask("SetVersion", version);
        std::optional<CPortalShortcut::Outcome> outcome;
        CPortalShortcut shortcut([](const std::string&) {},
                                 [&](CPortalShortcut::Outcome told) { outcome = told; });
        std::string problem;
        shortcut.Bind(*CKeyChord::FromText("Ctrl+Alt+K", problem), "QUIVERMARK");
        ASSERT_TRUE(soon([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, CPortalShortcut::NO_PORTAL);
        EXPECT_FALSE(shortcut.Available());
        EXPECT_EQ(portal().calls(), "");
    }
}

} // namespace

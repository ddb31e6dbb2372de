// The summon key where the desktop portal binds it, as on Wayland: a stand-in portal on a
// session bus of the tests' own (dbus-run-session), which the window asks for the key and which
// sends its presses.

#include "platform/PortalShortcut.h"
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/StandInPortal.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One for all the tests: Qt keeps its first connection to the session bus for the process.
StandInPortal& portal() {
    static StandInPortal standIn;
    if (standIn.ready())
        setenv("DBUS_SESSION_BUS_ADDRESS", standIn.address().c_str(), 1);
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
                "BindShortcuts summon CTRL+ALT+k QUIVERMARK のウィンドウを呼び出す\n", settle));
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

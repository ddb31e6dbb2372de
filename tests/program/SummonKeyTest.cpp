// The summon key of the user's settings under a real X server: pressed with another program's
// window in front, as xdotool presses it, and held by another program first; and under a
// Wayland compositor, bound through a stand-in for the desktop portal.

#include "ProgramFolder.h"
#include "Weston.h"
#include "XServer.h"
#include "tests/ListFile.h"
#include "tests/StandInPortal.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr const char* kSettings = "[Launcher]\nSummonKey=Ctrl+Alt+K\n";
constexpr std::uint32_t kKeysymK = 0x6b;

class SummonKey : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        fs::create_directories(m_home / ".config/quivermark");
        writeFile(m_home / ".config/quivermark/quivermark.conf", kSettings);
    }

    // The program on the X server, with its window's id (decimal, as xdotool gives it).
    std::string startOn(const XServer& x) {
        const pid_t pid = start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
        return x.findWindow("--pid " + std::to_string(pid));
    }

    // xev's window, another program's, logging the keys it gets to xev.out.
    std::string startOtherWindow(const XServer& x) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", x.display().c_str(), 1);
            const fs::path log = m_runtime / "xev.out";
            dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 1);
            execlp("xev", "xev", "-name", "other", "-event", "keyboard",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        m_pids.push_back(pid);
        return x.findWindow("--name '^other$'");
    }

    // Whether window is above other: xwininfo lists the topmost first.
    static bool stackedAbove(const XServer& x, const std::string& window,
                             const std::string& other) {
        const std::string tree = x.output("xwininfo -root -children");
        const auto at = [&tree](const std::string& id) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx ", std::stoul(id));
            return tree.find(hex);
        };
        return at(window) < at(other);
    }

    // True once the X server gives window the focus, within 10 s.
    static bool focusedSoon(const XServer& x, const std::string& window) {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            if (x.firstLine("xdotool getwindowfocus") == window)
                return true;
        }
        return false;
    }
};

// From xev's window, with no lock key on, with Num Lock, then with Caps Lock as well: the key
// brings the window to the front with the focus, and xev never sees it. What is typed then
// replaces the title box's text, as the quick add it opens shows.
TEST_F(SummonKey, CallsTheWindowFromAnotherProgramWhateverLockKeysAreOn) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("xev"))
        GTEST_SKIP() << "needs Xvfb, xdotool and xev (Debian packages xvfb, xdotool, x11-utils)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::string list = kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n";
    writeFile(m_dir / "url.qvl", list);
    const std::string window = startOn(x);
    ASSERT_FALSE(window.empty());
    const std::string other = startOtherWindow(x);
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("type old");

    for (const char* lock : {"", "Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        if (*lock)
            x.xdotool(std::string("key ") + lock);
        x.xdotool("windowfocus --sync " + other);
        x.xdotool("key ctrl+alt+k");
        EXPECT_TRUE(focusedSoon(x, window));
        EXPECT_TRUE(stackedAbove(x, window, other));
    }
    x.xdotool("windowfocus --sync " + other);
    x.xdotool("key a"); // xev shows the state the locks left: Caps Lock and Num Lock (Mod2)
    x.xdotool("key ctrl+alt+k");
    ASSERT_TRUE(focusedSoon(x, window));
    x.xdotool("key Caps_Lock Num_Lock");
    x.xdotool("type new");
    x.xdotool("key alt+a");
    ASSERT_TRUE(x.focusWindow("追加・修正"));
    x.xdotool("key Tab");
    x.xdotool("type new.example");
    x.xdotool("key Return");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list),
              kListFileHeader +
                  "\r\nnew\r\nhttp://new.example/\r\nAlpha\r\nhttp://alpha.example/\r\n");

    const std::string keys = readFile(m_runtime / "xev.out");
    EXPECT_NE(keys.find("state 0x12, keycode"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("(keysym 0x6b, k)"), std::string::npos) << keys;
}

// A key that another program grabbed first is told over the window, and stays that program's.
TEST_F(SummonKey, AKeyAnotherProgramHoldsIsToldOverTheWindow) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    xcb_connection_t* holder = xcb_connect(x.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(holder), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(holder);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, kKeysymK);
    ASSERT_NE(keycodes, nullptr);
    ASSERT_EQ(xcb_request_check(holder, xcb_grab_key_checked(
                                            holder, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                            keycodes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);

    startOn(x);
    EXPECT_FALSE(x.findWindow("--name '^メッセージ$'").empty()) << "not told";
    x.xdotool("key ctrl+alt+k");
    bool bPressed = false; // other events (MappingNotify from xdotool) pass by
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !bPressed && std::chrono::steady_clock::now() < until;) {
        xcb_generic_event_t* event = xcb_poll_for_event(holder);
        if (!event)
            std::this_thread::sleep_for(20ms);
        bPressed = event && (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
    }
    EXPECT_TRUE(bPressed);
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(holder);
}

// On Wayland the key is the desktop portal's: the program binds it there once its window is up,
// and a press brings the window to the front with the activation token that came with it
// (which weston, without xdg-activation, does not take).
TEST_F(SummonKey, OnWaylandTheKeyIsBoundThroughThePortal) {
    if (!haveProgram("weston") || !haveProgram("dbus-run-session") ||
        std::system("/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null") != 0)
        GTEST_SKIP() << "needs weston, a D-Bus session and python3-dbus (Debian packages weston, "
                        "dbus-daemon, python3-dbus)";
    const Weston weston(m_runtime);
    ASSERT_TRUE(weston.ready());
    const StandInPortal portal;
    ASSERT_TRUE(portal.ready());
    writeFile(m_dir / "url.qvl", kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n");
    const pid_t pid = start(m_dir,
                            {{"QT_QPA_PLATFORM", "wayland"},
                             {"WAYLAND_DISPLAY", "wayland-qm"},
                             {"QT_IM_MODULE", "none"}, // see WaylandTest
                             {"DBUS_SESSION_BUS_ADDRESS", portal.address()}},
                            {}, "wayland");
    EXPECT_TRUE(portal.logsSoon("BindShortcuts summon CTRL+ALT+k"))
        << portal.calls() << readFile(m_runtime / "wayland.err");
    portal.ask("Press", "token-of-the-press");
    EXPECT_TRUE(stillRunning(pid)) << readFile(m_runtime / "wayland.err");
}

} // namespace

// The summon key of a window that stays resident, on an X server of its own (Xvfb) and in a
// process of its own, as the user runs it: from the key's press, made as a keyboard makes it
// (XTEST), until the X server has given the window the focus and the window has painted its
// picture as the active window (Qt's painting log, on standard error). The title box takes the
// focus, its text selected, in the same handler that shows the window, before that paint.
#include "bench/ChildProgram.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "tests/TempFolder.h"
#include "tests/program/XServer.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

using namespace std::chrono_literals;

constexpr xcb_keysym_t kControlL = 0xffe3, kAltL = 0xffe9, kK = 0x6b;

// The benchmark's own connection to the X server: it presses the keys, and follows the
// program's window as it shows, hides and takes the focus.
class XDisplay {
public:
    explicit XDisplay(const std::string& name) : m_c(xcb_connect(name.c_str(), nullptr)) {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_c);
        for (auto [keysym, keycode] :
             {std::pair{kControlL, &m_control}, {kAltL, &m_alt}, {kK, &m_k}}) {
            if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym)) {
                *keycode = *found;
                std::free(found);
            }
        }
        xcb_key_symbols_free(symbols);
    }
    ~XDisplay() { xcb_disconnect(m_c); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Usable() const { return !xcb_connection_has_error(m_c) && m_control && m_alt && m_k; }

    // The top-level window of that title once it is on the screen, whose mapping and focus
    // are followed from then on; false when none came within the time.
    bool FollowWindow(const char* title, std::chrono::seconds within) {
        for (const auto until = BenchClock::now() + within; BenchClock::now() < until;
             std::this_thread::sleep_for(20ms)) {
            if ((m_window = ViewableWindow(title))) {
                const std::uint32_t events =
                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
                xcb_change_window_attributes(m_c, m_window, XCB_CW_EVENT_MASK, &events);
                xcb_flush(m_c);
                return true;
            }
        }
        return false;
    }

    // Ctrl and Alt held down, handled by the server before this returns, in a later
    // millisecond than the key's last release: a press at the time of a release is the key's
    // repeat, which the program leaves alone.
    void HoldModifiers() {
        Fake(XCB_KEY_PRESS, m_control);
        Fake(XCB_KEY_PRESS, m_alt);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        std::this_thread::sleep_for(2ms);
    }
    void PressK() { Fake(XCB_KEY_PRESS, m_k); }
    void ReleaseKeys() {
        for (const xcb_keycode_t keycode : {m_k, m_alt, m_control})
            Fake(XCB_KEY_RELEASE, keycode);
    }

    // When the window's next event of that type (XCB_MAP_NOTIFY, XCB_UNMAP_NOTIFY,
    // XCB_FOCUS_IN) came, once it has; none within the time.
    std::optional<BenchClock::time_point> Next(std::uint8_t type, std::chrono::seconds within) {
        for (const auto until = BenchClock::now() + within; BenchClock::now() < until;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                const bool bIt = Is(event, type);
                std::free(event);
                if (bIt)
                    return BenchClock::now();
            }
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_keycode_t m_control = 0, m_alt = 0, m_k = 0;

    void Fake(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(m_c, type, keycode, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_c);
    }

    // The focus given to the window itself, not one that a keyboard grab moves about.
    bool Is(const xcb_generic_event_t* event, std::uint8_t type) const {
        const std::uint8_t got = event->response_type & 0x7f;
        if (got != type)
            return false;
        if (type != XCB_FOCUS_IN)
            return true;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        return focus->event == m_window && focus->mode != XCB_NOTIFY_MODE_GRAB &&
               focus->mode != XCB_NOTIFY_MODE_UNGRAB && focus->detail != XCB_NOTIFY_DETAIL_POINTER;
    }

    xcb_window_t ViewableWindow(const char* title) {
        xcb_window_t found = 0;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
            xcb_get_property_reply_t* name =
                xcb_get_property_reply(m_c,
                                       xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_NAME,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                       nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && name &&
                std::string_view(static_cast<const char*>(xcb_get_property_value(name)),
                                 xcb_get_property_value_length(name)) == title)
                found = children[i];
            std::free(attributes);
            std::free(name);
        }
        std::free(tree);
        return found;
    }
};

// When the program flushed a painted window to the screen, as its log tells it, read on a
// thread of its own until the program ends.
class PaintLog {
public:
    explicit PaintLog(ChildProgram& program)
        : m_program(program), m_reader([this, &program] {
              for (std::string line; program.ReadLine(line);) {
                  if (line.find("Flushing top level") != std::string::npos) {
                      const std::lock_guard lock(m_mutex);
                      m_flushes.push_back(BenchClock::now());
                  }
              }
          }) {}
    ~PaintLog() { // ends the program, whose output is then read to its end
        kill(m_program.Pid(), SIGTERM);
        m_reader.join();
    }
    PaintLog(const PaintLog&) = delete;
    PaintLog& operator=(const PaintLog&) = delete;

    // The first flush at or after from, once there is one; none within the time.
    std::optional<BenchClock::time_point> FirstFrom(BenchClock::time_point from,
                                                    std::chrono::seconds within) {
        for (const auto until = BenchClock::now() + within; BenchClock::now() < until;
             std::this_thread::sleep_for(100us)) {
            const std::lock_guard lock(m_mutex);
            const auto found = std::lower_bound(m_flushes.begin(), m_flushes.end(), from);
            if (found != m_flushes.end())
                return *found;
        }
        return std::nullopt;
    }

private:
    ChildProgram& m_program;
    std::mutex m_mutex;
    std::vector<BenchClock::time_point> m_flushes;
    std::thread m_reader;
};

// Each iteration shows the hidden window with the key, timed, and hides it with the key
// again.
void BM_SummonKey(benchmark::State& state) {
    if (!haveProgram("Xvfb")) {
        state.SkipWithError("needs Xvfb (Debian package xvfb)");
        return;
    }
    const std::filesystem::path folder =
        SharedListFolder(static_cast<int>(state.range(0))).ListFile().parent_path();
    const TempFolder config("qm-bench-config");
    std::filesystem::create_directories(config.file("quivermark"));
    writeFile(config.file("quivermark/quivermark.conf"),
              "[Launcher]\nStayResident=true\nSummonKey=Ctrl+Alt+K\n");
    const XServer x;
    XDisplay display(x.display());
    if (!display.Usable()) {
        state.SkipWithError("no X server, or no Ctrl, Alt and K on its keyboard");
        return;
    }
    ChildProgram program(QM_PROGRAM, folder,
                         {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display(),
                          "XDG_CONFIG_HOME=" + config.path().string(),
                          "QT_LOGGING_RULES=qt.widgets.painting=true"});
    PaintLog paints(program);

    // Once the window is up, the key is pressed until the window hides: before the program
    // holds the key, a press goes to the window as any key does; then a press gives the focus
    // to a window that has not got it (Qt gives a new window the focus as it shows where no
    // window manager does, but perhaps not yet), and the next hides it. Nothing else may grab
    // the key meanwhile, not even to see whether the program has: the program would be refused.
    const auto press = [&display] {
        display.HoldModifiers();
        display.PressK();
        display.ReleaseKeys();
    };
    bool bHidden = false;
    if (display.FollowWindow("QUIVERMARK", 120s)) {
        for (int nPress = 0; !bHidden && nPress < 20; ++nPress) {
            press();
            bHidden = display.Next(XCB_UNMAP_NOTIFY, 1s).has_value();
        }
    }
    if (!bHidden) {
        state.SkipWithError("the window never showed, or never hid");
        return;
    }

    double focused = 0;
    double slowest = 0;
    for (auto _ : state) {
        display.HoldModifiers();
        const auto start = BenchClock::now();
        display.PressK();
        const auto focus = display.Next(XCB_FOCUS_IN, 10s);
        const auto painted = focus ? paints.FirstFrom(start, 10s) : std::nullopt;
        display.ReleaseKeys();
        if (!painted) {
            state.SkipWithError("the window did not take the focus or did not paint");
            break;
        }
        // The first paint after the press has come after the focus in every run looked at; a
        // benchmark that the busy machine kept waiting may see the focus after it, and then
        // counts the later of the two.
        const auto active = std::max(*focus, *painted);
        if (getenv("QM_TRACE"))
            fprintf(stderr, "focus %.3f paint %.3f\n", SecondsBetween(start, *focus) * 1000,
                    SecondsBetween(start, *painted) * 1000);
        state.SetIterationTime(SecondsBetween(start, active));
        focused += SecondsBetween(start, *focus);
        slowest = std::max(slowest, SecondsBetween(start, active));
        press(); // untimed: hides it again
        if (!display.Next(XCB_UNMAP_NOTIFY, 10s)) {
            state.SkipWithError("the window did not hide");
            break;
        }
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["focused_ms"] =
        benchmark::Counter(focused * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_SummonKey)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

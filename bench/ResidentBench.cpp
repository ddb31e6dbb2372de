// The window that stays resident. Brought back from hidden, by the tray's "開く" (the call a
// later start and the summon key make too), until it has painted, active, the title box taking
// the keys with its text selected; a later start handing over to the hidden window, from its
// process's start until the window has painted, beside the minimal Qt dialog's own start to its
// first paint, in paired runs; and the built program hidden and left alone for 60 s under a
// real X server, once its start's work is done: the processor ticks it used and the times its
// threads woke.
#include "bench/ChildProgram.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"
#include "tests/program/XServer.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of the benchmark's own, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "qm-bench-resident-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The user's settings, for the window made meanwhile: it stays resident.
class StayingResident {
public:
    StayingResident() {
        fs::create_directories(m_config.Path() / "quivermark");
        std::ofstream(m_config.Path() / "quivermark/quivermark.conf")
            << "[Launcher]\nStayResident=true\n";
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }
    ~StayingResident() {
        if (m_old)
            setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    const fs::path& Folder() const { return m_config.Path(); }

private:
    ScratchFolder m_config;
    std::optional<std::string> m_old;
};

// Escape closes the search list first, then hides the window.
bool Hide(QWidget* window) {
    for (int i = 0; i < 2 && window->isVisible(); ++i)
        pressKey(window, Qt::Key_Escape);
    settle();
    return !window->isVisible();
}

// Until the window has painted, and is active with the title box taking the keys and its text
// selected; none, and the benchmark stopped, when it is not.
std::optional<BenchClock::time_point> ShownInFront(benchmark::State& state, QWidget* window,
                                                   const QString& text) {
    QWidget* box = control(window, IDC_TITLE_BOX);
    const auto painted = settleUntilPainted(paintOf(box));
    if (!painted || QApplication::activeWindow() != window || QApplication::focusWidget() != box ||
        selectedText(box) != text) {
        state.SkipWithError("the window did not come back in front with its text selected");
        return std::nullopt;
    }
    return painted;
}

void BM_SummonResident(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const StayingResident settings;
    WithMainWindow([&](QWidget* window) {
        typeText(control(window, IDC_TITLE_BOX), "Bookmark");
        const QString text = textOf(control(window, IDC_TITLE_BOX));
        for (auto _ : state) {
            if (!Hide(window)) {
                state.SkipWithError("the window did not hide");
                break;
            }
            const auto start = BenchClock::now();
            chooseTrayItem("開く(&O)");
            const auto painted = ShownInFront(state, window, text);
            if (!painted)
                break;
            state.SetIterationTime(SecondsBetween(start, *painted));
        }
    });
}

BENCHMARK(BM_SummonResident)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_SecondStartToHidden(benchmark::State& state) {
    const ListFolder& list = SharedListFolder(static_cast<int>(state.range(0)));
    const fs::path folder = list.ListFile().parent_path();
    const ListFolder empty(0);
    const fs::path emptyFolder = empty.ListFile().parent_path();
    list.Enter();
    const StayingResident settings;
    CSingleInstance instance;
    if (instance.Claim({}) != CFolderClaim::CLAIMED) {
        state.SkipWithError("the list's folder is held");
        return;
    }
    double minimal = 0;
    WithMainWindow(
        [&](QWidget* window) {
            const QString text = textOf(control(window, IDC_TITLE_BOX));
            for (auto _ : state) {
                const double minimalRun = SecondsToFirstPaint(QM_MINIMAL_DIALOG, emptyFolder);
                if (minimalRun < 0 || !Hide(window)) {
                    state.SkipWithError("the minimal dialog painted nothing, or the window stayed");
                    break;
                }
                minimal += minimalRun;
                const auto start = BenchClock::now();
                const ChildProgram second(QM_PROGRAM, folder);
                const auto painted = ShownInFront(state, window, text);
                if (!painted)
                    break;
                state.SetIterationTime(SecondsBetween(start, *painted));
            }
        },
        &instance);
    state.counters["minimal_dialog_ms"] =
        benchmark::Counter(minimal * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_SecondStartToHidden)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The processor ticks (user and system) a process has used, and the times its threads have
// given up the processor or had it taken: each is a wake-up after it.
struct ProcessUse {
    long nTicks = 0;
    long nSwitches = 0;
};

ProcessUse UseOf(pid_t pid) {
    ProcessUse use;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::getline(stat, field, ')'); // the name may hold blanks
    for (int i = 3; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15)
            use.nTicks += std::stol(field);
    }
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                use.nSwitches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return use;
}

// The built program on an X server of its own, its window shown, then hidden by Escape.
class HiddenProgram {
public:
    HiddenProgram(const fs::path& folder, const fs::path& runtime) {
        if (m_x.display().empty())
            return;
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", m_x.display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // No session bus: nothing outside the program to wake it.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            if (chdir(folder.c_str()) == 0)
                execl(QM_PROGRAM, QM_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string window = m_x.windowOf(m_pid);
        if (window.empty())
            return;
        m_x.xdotool("windowfocus --sync " + window + " key Escape");
        for (const auto until = BenchClock::now() + std::chrono::seconds(10);
             BenchClock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            if (m_x.firstLine("xdotool search --onlyvisible --pid " + std::to_string(m_pid))
                    .empty()) {
                m_bHidden = true;
                return;
            }
        }
    }
    ~HiddenProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    HiddenProgram(const HiddenProgram&) = delete;
    HiddenProgram& operator=(const HiddenProgram&) = delete;

    bool Hidden() const { return m_bHidden; }
    pid_t Pid() const { return m_pid; }

private:
    XServer m_x;
    pid_t m_pid = -1;
    bool m_bHidden = false;
};

// Once a second has gone by without a tick: the work a start leaves for after its first
// paint (a long list copied into memory) done. False after 30 s.
bool Quiet(pid_t pid) {
    for (const auto until = BenchClock::now() + std::chrono::seconds(30);
         BenchClock::now() < until;) {
        const long nBefore = UseOf(pid).nTicks;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (UseOf(pid).nTicks == nBefore)
            return true;
    }
    return false;
}

void BM_HiddenIdle(benchmark::State& state) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) {
        state.SkipWithError("needs Xvfb and xdotool");
        return;
    }
    const ListFolder& list = SharedListFolder(static_cast<int>(state.range(0)));
    const StayingResident settings;
    const ScratchFolder runtime;
    for (auto _ : state) {
        const HiddenProgram program(list.ListFile().parent_path(), runtime.Path());
        if (!program.Hidden() || !Quiet(program.Pid())) {
            state.SkipWithError("the window did not come up and hide, or never went quiet");
            break;
        }
        const ProcessUse before = UseOf(program.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(60));
        const ProcessUse after = UseOf(program.Pid());
        state.SetIterationTime(60);
        state.counters["cpu_ticks"] = static_cast<double>(after.nTicks - before.nTicks);
        state.counters["wakeups"] = static_cast<double>(after.nSwitches - before.nSwitches);
    }
}

BENCHMARK(BM_HiddenIdle)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

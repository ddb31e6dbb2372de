// Peak resident memory of the whole built program, started on the offscreen platform in a
// folder of n entries, measured once its window is up: against its peak with an empty list,
// per byte of the list file.
#include "bench/ListFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The CPU time the process has used so far, in clock ticks; -1 once it has gone.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')'); // after the program's name, which may hold blanks
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Fields from the state on: utime and stime are the 12th and 13th.
    for (int i = 0; i < 11; ++i)
        fields >> field;
    fields >> utime >> stime;
    return field == "Z" ? -1 : utime + stime;
}

long PeakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

// Starts the program in folder and waits until it has used no CPU for 300 ms, its window
// up and waiting for the user; its peak then, in KiB, or -1 when it ended first.
long ProgramPeakKiB(const fs::path& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (chdir(folder.c_str()) == 0)
            execl(QM_PROGRAM, QM_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    long peak = -1;
    long ticks = -2;
    int nIdle = 0;
    for (auto until = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < until && nIdle < 15;
         std::this_thread::sleep_for(20ms)) {
        const long now = CpuTicks(pid);
        if (now < 0)
            break;
        nIdle = now == ticks ? nIdle + 1 : 0;
        ticks = now;
        peak = PeakKiB(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return nIdle < 15 ? -1 : peak;
}

void BM_ProgramPeakMemory(benchmark::State& state) {
    const ListFolder empty(0);
    const ListFolder full(static_cast<int>(state.range(0)));
    const double fileBytes = static_cast<double>(fs::file_size(full.ListFile()));
    for (auto _ : state) {
        const long emptyPeak = ProgramPeakKiB(empty.ListFile().parent_path());
        const long peak = ProgramPeakKiB(full.ListFile().parent_path());
        if (emptyPeak < 0 || peak < 0) {
            state.SkipWithError("the program did not come up");
            break;
        }
        constexpr double kMiB = 1024 * 1024;
        state.counters["empty_MiB"] = emptyPeak / 1024.0;
        state.counters["peak_MiB"] = peak / 1024.0;
        state.counters["file_MiB"] = fileBytes / kMiB;
        state.counters["above_empty/file"] = (peak - emptyPeak) * 1024.0 / fileBytes;
    }
}

BENCHMARK(BM_ProgramPeakMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

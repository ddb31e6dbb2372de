// Peak resident memory of the program's windows, each opened over the last in a process of
// their own (the main window; the list editor; the entry dialog over it), on a folder of n
// entries: above the peak of the same windows on an empty list, per byte of the list file.
#include "bench/ChildProgram.h"
#include "bench/ListFolder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each window's name and the peak, in KiB, once it was shown.
std::map<std::string, long> PeaksKiB(const ListFolder& folder) {
    std::map<std::string, long> peaks;
    ChildProgram probe(QM_PEAK_MEMORY_PROBE, folder.ListFile().parent_path());
    for (std::string line; probe.ReadLine(line);) {
        std::istringstream fields(line);
        std::string window;
        long kib = 0;
        if (fields >> window >> kib)
            peaks[window] = kib;
    }
    return peaks;
}

void BM_PeakMemory(benchmark::State& state) {
    const ListFolder empty(0);
    const ListFolder full(static_cast<int>(state.range(0)));
    const double fileKiB = static_cast<double>(fs::file_size(full.ListFile())) / 1024;
    for (auto _ : state) {
        std::map<std::string, long> emptyPeaks = PeaksKiB(empty);
        std::map<std::string, long> peaks = PeaksKiB(full);
        for (const char* window : {"main", "editor", "entry"}) {
            if (!emptyPeaks.contains(window) || !peaks.contains(window)) {
                state.SkipWithError("a window did not come up");
                return;
            }
            state.counters[std::string(window) + "_MiB"] = peaks[window] / 1024.0;
            state.counters[std::string(window) + "_above_empty/file"] =
                (peaks[window] - emptyPeaks[window]) / fileKiB;
        }
        state.counters["empty_main_MiB"] = emptyPeaks["main"] / 1024.0;
        state.counters["file_MiB"] = fileKiB / 1024;
    }
}

BENCHMARK(BM_PeakMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

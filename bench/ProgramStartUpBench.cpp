// The whole program as a user starts it: from the start of the process until its main window
// has been painted, with the list empty and with n entries, beside a minimal Qt 6 dialog
// program started the same way, in paired runs. Qt's painting log (on standard error) tells
// when a window's first picture has gone to the screen.
#include "bench/ChildProgram.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"

namespace {

void BM_ProgramStartUp(benchmark::State& state) {
    const ListFolder empty(0);
    const ListFolder full(static_cast<int>(state.range(0)));
    const auto folderOf = [](const ListFolder& folder) { return folder.ListFile().parent_path(); };
    double minimal = 0;
    double emptyList = 0;
    for (auto _ : state) {
        const double minimalRun = SecondsToFirstPaint(QM_MINIMAL_DIALOG, folderOf(empty));
        const double emptyRun = SecondsToFirstPaint(QM_PROGRAM, folderOf(empty));
        const double fullRun = SecondsToFirstPaint(QM_PROGRAM, folderOf(full));
        if (minimalRun < 0 || emptyRun < 0 || fullRun < 0) {
            state.SkipWithError("a program painted no window");
            break;
        }
        minimal += minimalRun;
        emptyList += emptyRun;
        state.SetIterationTime(fullRun);
    }
    constexpr double kMs = 1000;
    state.counters["minimal_dialog_ms"] =
        benchmark::Counter(minimal * kMs, benchmark::Counter::kAvgIterations);
    state.counters["empty_list_ms"] =
        benchmark::Counter(emptyList * kMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ProgramStartUp) QM_LIST_SIZES->Iterations(10);

} // namespace

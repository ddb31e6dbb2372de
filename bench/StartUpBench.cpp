// From nothing to the main window shown: the store reads both files, the window fills its
// title box. Beside it, its floor: reading the list file's lines (BM_GetlineFloor).
#include "app/LauncherDlg.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "res/Resource.h"

namespace {

void BM_StartUp(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = BenchClock::now();
        CLauncherDlg dlg;
        const bool bShown = withWindow([&] { dlg.DoModal(); },
                                       [&](QWidget* window) {
                                           state.SetIterationTime(SecondsSince(start));
                                           click(control(window, ID_APP_EXIT));
                                       });
        if (!bShown)
            state.SkipWithError("the main window never came up");
    }
}

BENCHMARK(BM_StartUp)->Arg(0) QM_LIST_SIZES;

} // namespace

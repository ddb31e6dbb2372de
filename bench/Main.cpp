// One main for every benchmark in this folder: the windows they drive are real, on the
// offscreen platform, and what they learn goes to a state folder of the run's own.
#include "tests/TempFolder.h"
#include "tests/ui/driver/UiDriver.h"
#include "threads/Parallel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char* argv[]) {
    GrowHeapInLargeSteps(); // as the program's own main does
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const TempFolder state("qm-bench-state");
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    UiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

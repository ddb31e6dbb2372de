#pragma once

#include "tests/ui/driver/UiDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using BenchClock = std::chrono::steady_clock;

// Seconds from start until now, or until end, for benchmarks that time only part of each
// iteration.
double SecondsSince(BenchClock::time_point start);
double SecondsBetween(BenchClock::time_point start, BenchClock::time_point end);

class CSingleInstance;

// Runs the main window on the current folder's files and step on it once it is shown and
// its store's indexes are built (BM_LoadIndexed); then closes it with 終了, and the tray's
// 終了 when it stays resident. With pInstance it answers later starts on the folder. False when
// the window never came up.
bool WithMainWindow(const std::function<void(QWidget* window)>& step,
                    CSingleInstance* pInstance = nullptr);

// Clicks a button that opens a modal window and runs step on that window; the benchmark
// stops with an error when none opened.
void ClickOpening(benchmark::State& state, QWidget* button,
                  const std::function<void(QWidget* window)>& step);

// 1,000, 10,000, 100,000 and 1,000,000 entries, timed by the benchmark itself.
#define QM_LIST_SIZES                                                                              \
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(                     \
        benchmark::kMillisecond)

#pragma once

#include "bench/MainWindow.h"

#include <sched.h>

#include <optional>

class QString;
class QWidget;

// The benchmark process, and the threads it starts, held to the first two cores while it
// lives, as "taskset -c 0,1" holds a program.
class TwoCores {
public:
    explicit TwoCores(bool bHeld);
    ~TwoCores();
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
    bool m_bHeld;
    cpu_set_t m_before{};
};

// Seconds from start until the search list's rows have painted, or, when nothing matches,
// until the list has been filled (and closed); none, and the benchmark stopped, when it does
// not show the search.
std::optional<double> SecondsUntilShown(benchmark::State& state, BenchClock::time_point start,
                                        bool bMatches);
// The same as the iteration's time; false when it does not show the search.
bool TimeSearchShown(benchmark::State& state, BenchClock::time_point start, bool bMatches);

// The box holds a text ending in typed, its search settled. Each time round typed is taken
// back, untimed, then typed again, timed until the list shows the search.
void TimeTypedAgain(benchmark::State& state, QWidget* box, const QString& typed, bool bMatches);

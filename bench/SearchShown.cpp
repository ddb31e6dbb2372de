/*
 * Times a search from the typing to the list showing its result: TimeTypedAgain reads the start
 * before each typing, SecondsUntilShown takes the end, and TimeSearchShown reports the difference
 * as the iteration's manual time.
 */
#include "bench/SearchShown.h"

TwoCores::TwoCores(bool bHeld) : m_bHeld(bHeld) {
    if (!m_bHeld)
        return;
    // Pid 0 means the calling thread: threads it starts later inherit the mask, those already
    // running keep theirs. The old mask is read first, for the destructor to put back.
    sched_getaffinity(0, sizeof m_before, &m_before);
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    sched_setaffinity(0, sizeof two, &two);
}

TwoCores::~TwoCores() {
    if (m_bHeld)
        sched_setaffinity(0, sizeof m_before, &m_before);
}

std::optional<double> SecondsUntilShown(benchmark::State& state, BenchClock::time_point start,
                                        bool bMatches) {
    std::optional<BenchClock::time_point> shown;
    if (bMatches) {
        shown = settleUntilPainted(isSearchRows);
    } else {
        settleSearchList();
        shown = BenchClock::now();
    }
    // Open with a count of matches, or closed when nothing matched.
    if (!shown || (searchRows() != nullptr && !searchCount().isEmpty()) != bMatches) {
        state.SkipWithError("the search list does not show the search");
        return std::nullopt;
    }
    return SecondsBetween(start, *shown);
}

bool TimeSearchShown(benchmark::State& state, BenchClock::time_point start, bool bMatches) {
    const std::optional<double> seconds = SecondsUntilShown(state, start, bMatches);
    if (seconds)
        state.SetIterationTime(*seconds);
    return seconds.has_value();
}

void TimeTypedAgain(benchmark::State& state, QWidget* box, const QString& typed, bool bMatches) {
    for (auto _ : state) {
        // One Backspace takes back one character, so typed must be one long: "e" becomes empty,
        // then "e" again.
        pressKey(box, Qt::Key_Backspace);
        // Settled before the clock starts, so the shorter text's search is not timed.
        settleSearchList();
        const auto start = BenchClock::now();
        typeText(box, typed);
        if (!TimeSearchShown(state, start, bMatches))
            break;
    }
}

// One keystroke in the main window's title box until the windows have painted the search
// list's new contents, on the benchmark lists: titles "Bookmark title number N" and, every
// fourth, "日本語のブックマーク N"; URLs "http://www.example.com/.../index-N.html". A query typed
// key by key, on the numbered lists (ListFolder.h).
#include "app/LauncherDlg.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "bench/SearchShown.h"
#include "res/Resource.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Types before once (and the list shows it); each time round, the last character is taken
// back, untimed, then typed again: the list searched for before, then for before + typed.
// bMatches: whether the list is open for the result.
void SearchKeystroke(benchmark::State& state, const QString& before, const QString& typed,
                     bool bMatches, bool bTwoCores) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const TwoCores cores(bTwoCores);
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        typeText(box, before + typed); // the fold and the dictionary ready
        settleSearchList();
        TimeTypedAgain(state, box, typed, bMatches);
    });
}

// "e", which most titles and every URL hold: the box emptied before each time.
void BM_SearchListMany(benchmark::State& state, bool bTwoCores) {
    SearchKeystroke(state, "", "e", true, bTwoCores);
}

// The last letter of a word that no bookmark holds, as it is or read.
void BM_SearchListNone(benchmark::State& state, bool bTwoCores) {
    SearchKeystroke(state, "quokk", "a", false, bTwoCores);
}

// The last letter of a word read as Japanese, 東京 among its readings.
void BM_SearchListRomaji(benchmark::State& state, bool bTwoCores) {
    SearchKeystroke(state, "toukyo", "u", false, bTwoCores);
}

// Three words: the last digit of the third.
void BM_SearchListThree(benchmark::State& state, bool bTwoCores) {
    SearchKeystroke(state, "title number 1", "2", true, bTwoCores);
}

// "page site 9" typed key by key into the empty title box, on the numbered lists: every entry
// holds "page" and "site", and about half a "9", so that each key looks at the whole list.
// Each key until the windows have painted the list's new contents, as a counter named by the
// text typed so far, blanks as "_"; the time is the slowest key's.
void BM_SearchListKeyByKey(benchmark::State& state, bool bTwoCores) {
    SharedListFolder(static_cast<int>(state.range(0)), MakeNumberedEntry);
    const TwoCores cores(bTwoCores);
    const QString query = "page site 9";
    std::vector<double> totals(static_cast<std::size_t>(query.size()));
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        typeText(box, query); // the fold and the dictionary ready
        settleSearchList();
        for (auto _ : state) {
            replaceText(box, {});
            settleSearchList();
            double slowest = 0;
            for (qsizetype k = 0; k < query.size(); ++k) {
                const auto start = BenchClock::now();
                typeText(box, query.mid(k, 1));
                const std::optional<double> seconds = SecondsUntilShown(state, start, true);
                if (!seconds)
                    return;
                totals[static_cast<std::size_t>(k)] += *seconds;
                slowest = std::max(slowest, *seconds);
                settleSearchList();
            }
            state.SetIterationTime(slowest);
        }
    });
    for (qsizetype k = 0; k < query.size(); ++k)
        state.counters[query.left(k + 1).replace(' ', '_').toStdString()] = benchmark::Counter(
            totals[static_cast<std::size_t>(k)] * 1e3, benchmark::Counter::kAvgIterations);
}

// "e" typed as soon as the window has painted, each time in a new window over the list: the
// list's folded texts and the dictionary must be ready by then.
void BM_SearchListFirstKeystroke(benchmark::State& state, bool bTwoCores) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const TwoCores cores(bTwoCores);
    for (auto _ : state) {
        CLauncherDlg dlg;
        withWindow([&] { dlg.DoModal(); },
                   [&](QWidget* window) {
                       QWidget* box = control(window, IDC_TITLE_BOX);
                       const auto start = BenchClock::now();
                       typeText(box, "e");
                       TimeSearchShown(state, start, true);
                       click(control(window, ID_APP_EXIT));
                   });
    }
}

// Texts far longer than anyone types, as a paste brings them: one word of 32,767 letters, and
// 20,000 and 8,000 words, the last a word the dictionary reads; only "e" is found.
struct LongText {
    QString text;
    bool bMatches;
};

LongText LongTextOf(int nCase) {
    switch (nCase) {
    case 0:
        return {QString(32'767, 'n'), false};
    case 1:
        return {QString("e ").repeated(20'000), true};
    default:
        return {QString("kan ").repeated(8'000), false};
    }
}

// The long text pasted into the empty title box.
void BM_SearchListPasted(benchmark::State& state, bool bTwoCores) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const TwoCores cores(bTwoCores);
    const LongText pasted = LongTextOf(static_cast<int>(state.range(1)));
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        for (auto _ : state) {
            replaceText(box, {});
            settleSearchList();
            const auto start = BenchClock::now();
            pasteText(box, pasted.text);
            if (!TimeSearchShown(state, start, pasted.bMatches))
                break;
        }
    });
}

// The long text's last character typed again after it was taken back, untimed.
void BM_SearchListTypedOn(benchmark::State& state, bool bTwoCores) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const TwoCores cores(bTwoCores);
    const LongText pasted = LongTextOf(static_cast<int>(state.range(1)));
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        pasteText(box, pasted.text);
        settleSearchList();
        TimeTypedAgain(state, box, pasted.text.right(1), pasted.bMatches);
    });
}

// Each time round searches before as well, untimed: a hundred times is enough.
#define QM_SEARCH_LIST(name)                                                                       \
    BENCHMARK_CAPTURE(name, all_cores, false) QM_LIST_SIZES->Iterations(100);                      \
    BENCHMARK_CAPTURE(name, two_cores, true) QM_LIST_SIZES->Iterations(100)
QM_SEARCH_LIST(BM_SearchListMany);
QM_SEARCH_LIST(BM_SearchListNone);
QM_SEARCH_LIST(BM_SearchListRomaji);
QM_SEARCH_LIST(BM_SearchListThree);
BENCHMARK_CAPTURE(BM_SearchListKeyByKey, all_cores, false) QM_LIST_SIZES->Iterations(20);
BENCHMARK_CAPTURE(BM_SearchListKeyByKey, two_cores, true) QM_LIST_SIZES->Iterations(20);
BENCHMARK_CAPTURE(BM_SearchListFirstKeystroke, all_cores, false) QM_LIST_SIZES->Iterations(10);
BENCHMARK_CAPTURE(BM_SearchListFirstKeystroke, two_cores, true) QM_LIST_SIZES->Iterations(10);

// "n" x 32,767, "e " x 20,000, "kan " x 8,000 at 1,000,000 entries, and at 1,000, where the
// title box's own share shows.
#define QM_LONG_TEXTS                                                                              \
    ->ArgsProduct({{1'000, 1'000'000}, {0, 1, 2}})                                                 \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(10)
BENCHMARK_CAPTURE(BM_SearchListPasted, all_cores, false) QM_LONG_TEXTS;
BENCHMARK_CAPTURE(BM_SearchListPasted, two_cores, true) QM_LONG_TEXTS;
BENCHMARK_CAPTURE(BM_SearchListTypedOn, all_cores, false) QM_LONG_TEXTS;
BENCHMARK_CAPTURE(BM_SearchListTypedOn, two_cores, true) QM_LONG_TEXTS;

} // namespace

// One type-ahead keystroke typed into the main window's title box, until the window has
// painted what it changed. Beside them, their floor: a plain loop over the titles in memory.
#include "app/LauncherDlg.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace {

// The time from start until the title box has painted the keystroke's change, which comes
// before the search list's; false, and the benchmark stopped, when it never painted.
bool TimePaint(benchmark::State& state, QWidget* box, BenchClock::time_point start) {
    const auto painted = settleUntilPainted(paintOf(box));
    if (!painted) {
        state.SkipWithError("the title box did not paint");
        return false;
    }
    state.SetIterationTime(SecondsBetween(start, *painted));
    if (getenv("QM_TRACE"))
        fprintf(stderr, "%.3f\n", SecondsBetween(start, *painted) * 1000);
    return true;
}

// Types before on the title box once, then each iteration does untimed, then types typed.
void Keystroke(benchmark::State& state, const QString& before,
               const std::function<void(QWidget*)>& untimed, const QString& typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        typeText(box, before);
        for (auto _ : state) {
            untimed(box);
            const auto start = BenchClock::now();
            typeText(box, typed);
            if (!TimePaint(state, box, start))
                break;
            settleSearchList(); // untimed
        }
    });
}

// A typed "x" that no title continues, taken back before each time: the whole list is
// searched, every English title as far as its number.
void BM_KeystrokeNoMatch(benchmark::State& state) {
    Keystroke(
        state, "Bookmark title number x", [](QWidget* box) { pressKey(box, Qt::Key_Backspace); },
        "x");
}

// The last character of the last entry's title, which no earlier title begins with: the
// whole list is searched for the completion, and again for the URL it shows. Before each
// time the field is emptied and the rest of the title typed afresh, untimed.
void BM_KeystrokeMatchLast(benchmark::State& state) {
    const QString title =
        QString::fromStdString(MakeEntry(static_cast<int>(state.range(0)) - 1).first);
    Keystroke(
        state, "", [&](QWidget* box) { replaceText(box, title.chopped(1)); }, title.right(1));
}

// The first character of the first entry's title, through the input method; the completion
// and the rest of the text are deleted before each time.
void BM_KeystrokeMatchFirst(benchmark::State& state) {
    const QString first = QString::fromStdString(MakeEntry(0).first).left(1);
    Keystroke(
        state, "",
        [](QWidget* box) {
            pressKey(box, Qt::Key_A, Qt::ControlModifier);
            pressKey(box, Qt::Key_Backspace);
        },
        first);
}

// A keystroke typed as soon as the window has painted, each time in a new window over the list:
// whatever it needs must be ready by then. Before it the field is given the text before,
// untimed.
void FirstKeystroke(benchmark::State& state, const QString& before, const QString& typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CLauncherDlg dlg;
        withWindow([&] { dlg.DoModal(); },
                   [&](QWidget* window) {
                       QWidget* box = control(window, IDC_TITLE_BOX);
                       if (!before.isEmpty())
                           replaceText(box, before);
                       const auto start = BenchClock::now();
                       typeText(box, typed);
                       TimePaint(state, box, start);
                       click(control(window, ID_APP_EXIT));
                   });
    }
}

// "x", which no title begins with.
void BM_FirstKeystrokeNoMatch(benchmark::State& state) {
    FirstKeystroke(state, "", "x");
}

// The last character of the last entry's title: the completion, and the URL it shows.
void BM_FirstKeystrokeMatchLast(benchmark::State& state) {
    const QString title =
        QString::fromStdString(MakeEntry(static_cast<int>(state.range(0)) - 1).first);
    FirstKeystroke(state, title.chopped(1), title.right(1));
}

// Enter on the last entry's title, typed in full: its URL is looked up and handed to the
// browser, a program that does nothing.
void BM_JumpByEnter(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const QString title =
        QString::fromStdString(MakeEntry(static_cast<int>(state.range(0)) - 1).first);
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        typeText(box, title);
        for (auto _ : state) {
            const auto start = BenchClock::now();
            pressKey(box, Qt::Key_Return);
            settle();
            state.SetIterationTime(SecondsSince(start));
        }
    });
}

// What the search cannot beat: a loop over the titles, already in memory, that compares
// as much of each as the no-match keystroke does.
void BM_TitleLoopFloor(benchmark::State& state) {
    std::vector<std::string> titles;
    for (int i = 0; i < state.range(0); ++i)
        titles.push_back(MakeEntry(i).first);
    const std::string typed = "Bookmark title number x";
    for (auto _ : state) {
        const auto start = BenchClock::now();
        int found = 0;
        for (const std::string& title : titles) {
            if (title.starts_with(typed)) {
                found = 1;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(SecondsSince(start));
    }
}

// Each time round the search list is filled as well, untimed: a thousand times is enough.
BENCHMARK(BM_KeystrokeNoMatch) QM_LIST_SIZES->Iterations(1000);
BENCHMARK(BM_KeystrokeMatchLast) QM_LIST_SIZES->Iterations(1000);
BENCHMARK(BM_KeystrokeMatchFirst) QM_LIST_SIZES->Iterations(1000);
BENCHMARK(BM_FirstKeystrokeNoMatch) QM_LIST_SIZES->Iterations(10);
BENCHMARK(BM_FirstKeystrokeMatchLast) QM_LIST_SIZES->Iterations(10);
BENCHMARK(BM_JumpByEnter) QM_LIST_SIZES;
BENCHMARK(BM_TitleLoopFloor) QM_LIST_SIZES;

} // namespace

// Quick add: a new title typed into the title box (untimed), 登録 clicked, the URL typed
// into the entry dialog (untimed) and the dialog confirmed; timed are the opening of the
// dialog and everything from the click on its 登録 until the main window shows the new
// entry and the list file is written.
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "res/Resource.h"

namespace {

void BM_QuickAdd(benchmark::State& state) {
    ListFolder folder(static_cast<int>(state.range(0)));
    WithMainWindow([&](QWidget* window) {
        int nAdded = 0;
        for (auto _ : state) {
            const QString number = QString::number(++nAdded);
            replaceText(control(window, IDC_TITLE_BOX), "Quick add " + number);
            double seconds = 0;
            auto start = BenchClock::now();
            ClickOpening(state, control(window, IDC_ADD), [&](QWidget* dialog) {
                seconds += SecondsSince(start);
                replaceText(control(dialog, IDC_ENTRY_URL), "http://quick.example/" + number);
                start = BenchClock::now();
                click(control(dialog, IDOK));
            });
            settle();
            state.SetIterationTime(seconds + SecondsSince(start));
        }
    });
}

BENCHMARK(BM_QuickAdd) QM_LIST_SIZES;

} // namespace

// The browsers' bookmarks in the search list: a Firefox profile of 100,000 bookmarks (the
// benchmark lists' titles, each on a site of its own with its icon, a hundred to a folder)
// chosen in the user's settings, beside the list's own. The search list's keystroke, the program's
// start, a bookmark the browser adds until it is found, and the memory their reading takes.
#include "app/LauncherDlg.h"
#include "app/LiveBrowsers.h"
#include "bench/ChildProgram.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "bench/ProcessStatus.h"
#include "bench/SearchShown.h"
#include "res/Resource.h"
#include "search/BookmarkSearch.h"
#include "search/BrowserList.h"
#include "search/Readings.h"
#include "store/UrlStore.h"
#include "tests/FaviconsDatabase.h"
#include "tests/external/PlacesDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

constexpr int kBrowserBookmarks = 100'000;
constexpr int kPerFolder = 100;

// Bookmark i's page, on a site of its own.
std::string Page(int i) {
    return "https://site-" + std::to_string(i) + ".example/page/index.html";
}

// A 16 pixel PNG of a colour of its own for each k.
std::string Png(int k) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(k * 37 % 360, 120 + k % 120, 110 + k / 360 % 130));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A home whose Firefox profile holds the bookmarks, made once for the run; entered with the
// profile chosen in the user's settings, or with settings that choose none.
class BrowserHome {
public:
    BrowserHome() {
        std::string pattern = (fs::temp_directory_path() / "qm-bench-browsers-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        fs::create_directories(Profile());
        std::ofstream(m_path / ".mozilla/firefox/profiles.ini")
            << "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n";
        Db db(Places().string(), true);
        db.Exec("CREATE UNIQUE INDEX IF NOT EXISTS urls ON moz_places (url); BEGIN");
        long long folder = 0;
        for (int i = 0; i < kBrowserBookmarks; ++i) {
            if (i % kPerFolder == 0)
                folder = db.Item(Db::FOLDER, Db::MENU, i / kPerFolder,
                                 "フォルダ " + std::to_string(i / kPerFolder));
            db.Bookmark(folder, i % kPerFolder, MakeEntry(i).first, Page(i));
        }
        db.Exec("COMMIT");
        // Each bookmark's page with an icon of its own colour.
        CFaviconsDatabase icons((Profile() / "favicons.sqlite").string(),
                                CFaviconsDatabase::FIREFOX);
        icons.Exec("CREATE UNIQUE INDEX pages ON moz_pages_w_icons (page_url); BEGIN");
        for (int i = 0; i < kBrowserBookmarks; ++i)
            icons.Icon(Page(i), 16, Png(i));
        icons.Exec("COMMIT");
        for (const char* settings : {"chosen", "chosen-without-icons"}) {
            fs::create_directories(m_path / settings / "quivermark");
            std::ofstream(m_path / settings / "quivermark/quivermark.conf")
                << "[Browsers]\nSearch1=" << Profile().string() << "\n"
                << (settings == std::string("chosen") ? "" : "[Launcher]\nIcons=false\n");
        }
        fs::create_directories(m_path / "none");
    }
    ~BrowserHome() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    BrowserHome(const BrowserHome&) = delete;
    BrowserHome& operator=(const BrowserHome&) = delete;

    void Enter(bool bChosen, bool bIcons = true) const {
        setenv("HOME", m_path.c_str(), 1);
        setenv("XDG_CONFIG_HOME",
               (m_path / (!bChosen ? "none"
                          : bIcons ? "chosen"
                                   : "chosen-without-icons"))
                   .c_str(),
               1);
        setenv("XDG_CACHE_HOME", (m_path / ".cache").c_str(), 1);
    }
    fs::path Profile() const { return m_path / ".mozilla/firefox/abc.default"; }
    fs::path Places() const { return Profile() / "places.sqlite"; }

private:
    fs::path m_path;
};

const BrowserHome& SharedBrowserHome() {
    static const BrowserHome home;
    home.Enter(true);
    return home;
}

// Typed into the emptied box again and again until the search list shows rows, or 30 s have
// passed: the browsers' bookmarks are read on a thread. When they showed.
std::optional<BenchClock::time_point> TypeUntilFound(QWidget* box, const QString& text) {
    const auto deadline = BenchClock::now() + std::chrono::seconds(30);
    do {
        replaceText(box, text);
        settleSearchList();
        if (searchRows() != nullptr)
            return BenchClock::now();
        QApplication::processEvents();
    } while (BenchClock::now() < deadline);
    return std::nullopt;
}

// One keystroke until the list has painted (or, matching nothing, has closed), the browsers'
// bookmarks in the search: each time round the last character taken back, untimed, and typed
// again. "firefox", which only the browsers' places hold, tells that they were read.
void BrowsersKeystroke(benchmark::State& state, const QString& before, const QString& typed,
                       bool bMatches, bool bTwoCores) {
    SharedBrowserHome().Enter(true, false); // the icons' own figures below
    SharedListFolder(static_cast<int>(state.range(0)));
    const TwoCores cores(bTwoCores);
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        if (!TypeUntilFound(box, "firefox")) {
            state.SkipWithError("the browser's bookmarks were never found");
            return;
        }
        replaceText(box, before + typed);
        settleSearchList();
        TimeTypedAgain(state, box, typed, bMatches);
    });
}

// "e", which most titles and every URL hold, in both lists.
void BM_BrowsersSearchListMany(benchmark::State& state, bool bTwoCores) {
    BrowsersKeystroke(state, "", "e", true, bTwoCores);
}

// The last letter of a word that no bookmark holds, as it is or read.
void BM_BrowsersSearchListNone(benchmark::State& state, bool bTwoCores) {
    BrowsersKeystroke(state, "quokk", "a", false, bTwoCores);
}

// Three words, the last digit of the third.
void BM_BrowsersSearchListThree(benchmark::State& state, bool bTwoCores) {
    BrowsersKeystroke(state, "title number 1", "2", true, bTwoCores);
}

#define QM_BROWSERS_KEYSTROKE(name)                                                                \
    BENCHMARK_CAPTURE(name, all_cores, false)                                                      \
        ->Arg(1000)                                                                                \
        ->Arg(1'000'000)                                                                           \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(100);                                                                         \
    BENCHMARK_CAPTURE(name, two_cores, true)                                                       \
        ->Arg(1000)                                                                                \
        ->Arg(1'000'000)                                                                           \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(100)
QM_BROWSERS_KEYSTROKE(BM_BrowsersSearchListMany);
QM_BROWSERS_KEYSTROKE(BM_BrowsersSearchListNone);
QM_BROWSERS_KEYSTROKE(BM_BrowsersSearchListThree);

// "e" typed into the empty title box over 1,000,000 entries, the browsers' bookmarks in the
// search and every row's icon shown once all are drawn; or icons off in the user's settings.
void BM_BrowsersSearchListManyWithIcons(benchmark::State& state, bool bIcons) {
    SharedBrowserHome().Enter(true, bIcons);
    SharedListFolder(1'000'000);
    CLauncherDlg dlg;
    withWindow([&] { dlg.DoModal(); },
               [&](QWidget* window) {
                   QWidget* box = control(window, IDC_TITLE_BOX);
                   if (!TypeUntilFound(box, "firefox")) {
                       state.SkipWithError("the browser's bookmarks were never found");
                       return;
                   }
                   const auto deadline = BenchClock::now() + std::chrono::minutes(5);
                   while (bIcons && (!dlg.Icons().IsIdle() || dlg.Icons().GetCount() == 0) &&
                          BenchClock::now() < deadline)
                       settle();
                   state.counters["icons"] = static_cast<double>(dlg.Icons().GetCount());
                   replaceText(box, "e");
                   settleSearchList();
                   TimeTypedAgain(state, box, "e", true);
                   click(control(window, ID_APP_EXIT));
               });
}

BENCHMARK_CAPTURE(BM_BrowsersSearchListManyWithIcons, off, false)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BrowsersSearchListManyWithIcons, on, true)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// A bookmark the browser adds, from its transaction's end until the search list finds it,
// with the window open over a list of 1,000: the files watched, the change let settle, the
// database copied and checked, read and folded on a thread.
void BM_BrowsersChangeFound(benchmark::State& state) {
    const BrowserHome& home = SharedBrowserHome();
    SharedListFolder(1000);
    WithMainWindow([&](QWidget* window) {
        QWidget* box = control(window, IDC_TITLE_BOX);
        if (!TypeUntilFound(box, "firefox")) {
            state.SkipWithError("the browser's bookmarks were never found");
            return;
        }
        int k = 0;
        for (auto _ : state) {
            const QString word = "freshly" + QString::number(++k);
            {
                Db db(home.Places().string(), false);
                db.Bookmark(Db::UNFILED, k, word.toStdString(),
                            "https://fresh.example/" + std::to_string(k));
            }
            const auto start = BenchClock::now();
            const std::optional<BenchClock::time_point> found = TypeUntilFound(box, word);
            if (!found) {
                state.SkipWithError("the new bookmark was never found");
                return;
            }
            state.SetIterationTime(SecondsBetween(start, *found));
        }
    });
}

BENCHMARK(BM_BrowsersChangeFound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole program started until its main window has painted, over a list of n, with the
// profile chosen and without, in paired runs: the browsers' bookmarks are read after the
// first paint.
void BM_BrowsersProgramStartUp(benchmark::State& state) {
    const BrowserHome& home = SharedBrowserHome();
    const ListFolder& folder = SharedListFolder(static_cast<int>(state.range(0)));
    double without = 0;
    for (auto _ : state) {
        home.Enter(false);
        const double withoutRun = SecondsToFirstPaint(QM_PROGRAM, folder.ListFile().parent_path());
        home.Enter(true);
        const double withRun = SecondsToFirstPaint(QM_PROGRAM, folder.ListFile().parent_path());
        if (withoutRun < 0 || withRun < 0) {
            state.SkipWithError("the program painted no window");
            break;
        }
        without += withoutRun;
        state.SetIterationTime(withRun);
    }
    state.counters["none_chosen_ms"] =
        benchmark::Counter(without * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BrowsersProgramStartUp)
    ->Arg(1000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Until the browsers' lists are other than before, or 30 s have passed.
bool WaitForOtherLists(const CLiveBrowsers& live,
                       const std::vector<std::shared_ptr<const CBrowserList>>& before) {
    const auto deadline = BenchClock::now() + std::chrono::seconds(30);
    while (live.Lists() == before && BenchClock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return live.Lists() != before;
}

// The profile followed as the window follows it, read into the search's lists, then read again
// after the browser added a bookmark, the first list held until the second is made: the
// process's peak resident memory above what it held before (its peak reset), and what it keeps
// after the first reading, each per byte of the database's own copy.
void BM_BrowsersReadMemory(benchmark::State& state) {
    const BrowserHome& home = SharedBrowserHome();
    const CBrowserProfile profile{CBrowserProfile::FIREFOX, "Firefox (default)",
                                  home.Profile().string()};
    const double copyKiB = static_cast<double>(fs::file_size(home.Places())) / 1024;
    const CUrlStore store;
    // The search's own dictionary, read on a thread of its own, read before: it is no part of
    // what the browsers' bookmarks take.
    CReadings::System().Of("tenki");
    for (auto _ : state) {
        CBookmarkSearch search(store);
        CLiveBrowsers live(search);
        ResetPeakMemory();
        const long before = StatusKiB("VmRSS");
        live.Follow({profile});
        if (!WaitForOtherLists(live, {})) {
            state.SkipWithError("the profile was never read");
            return;
        }
        const long kept = StatusKiB("VmRSS") - before;
        const long firstPeak = StatusKiB("VmHWM") - before;
        const std::vector<std::shared_ptr<const CBrowserList>> first = live.Lists();
        Db(home.Places().string(), false)
            .Bookmark(Db::UNFILED, 0, "read again", "https://again.example/");
        if (!WaitForOtherLists(live, first)) {
            state.SkipWithError("the change was never read");
            return;
        }
        state.counters["kept/copy"] = kept / copyKiB;
        state.counters["first_peak/copy"] = firstPeak / copyKiB;
        state.counters["again_peak/copy"] = (StatusKiB("VmHWM") - before) / copyKiB;
        state.counters["copy_MiB"] = copyKiB / 1024;
    }
}

BENCHMARK(BM_BrowsersReadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// What the learned ranking adds to a keystroke of the search list, on the benchmark list of
// 1,000,000 entries with 10,000 texts remembered: the choices of the texts that begin with what
// is typed, found in the list, and the search's look at them; then the whole keystroke with and
// without them, in turns.
#include "app/LauncherDlg.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "learn/ChoicesFormat.h"
#include "learn/LearnedChoices.h"
#include "os/FolderEntry.h"
#include "res/Resource.h"
#include "search/BookmarkSearch.h"
#include "search/Folding.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// As many hits as the search list fetches first.
constexpr std::size_t kHits = 10;
constexpr std::int64_t kDay = 86'400;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The store's list with 10,000 texts remembered in its file: each the beginning of a bookmark's
// title, three bytes of it or more, opened for it one to five times over the last 60 days, and
// one text in five for another bookmark as well; three texts in four begin with "b" ("bookmark
// title number"). Forgotten when the object goes.
class RememberedTexts {
public:
    explicit RememberedTexts(CUrlStore& store) {
        CChoiceHistory history;
        std::mt19937 random(30);
        const std::int64_t now = Now();
        const auto pick = [&](const std::string& text, int nEntry) {
            const std::int64_t when = now - static_cast<std::int64_t>(random() % (60 * kDay));
            for (std::uint32_t n = 1 + random() % 5; n-- > 0;)
                history.Pick(text, store.TitleAt(nEntry), store.UrlAt(nEntry), when);
        };
        const auto anyEntry = [&] { return 1 + static_cast<int>(random() % store.GetCount()); };
        while (history.GetTexts().size() < CChoiceHistory::kMostTexts) {
            const int nEntry = anyEntry();
            std::string folded;
            AppendFolded(store.TitleAt(nEntry), folded);
            std::size_t nLength = 3 + random() % (folded.size() - 2);
            while (nLength < folded.size() && (folded[nLength] & 0xC0) == 0x80)
                ++nLength; // whole characters
            const std::string text = folded.substr(0, nLength);
            if (history.GetTexts().contains(text))
                continue;
            pick(text, nEntry);
            if (random() % 5 == 0)
                pick(text, anyEntry());
        }
        m_bytes = ChoicesFileBytes(CFolderEntry::AbsolutePath(store.GetListPath()).str(), history);
        m_file = CLearnedChoices(store).GetFile();
        Keep();
    }
    ~RememberedTexts() { CLearnedChoices::ForgetAll(); }
    RememberedTexts(const RememberedTexts&) = delete;
    RememberedTexts& operator=(const RememberedTexts&) = delete;

    // The file written again, after a window that learned nothing changed it.
    void Keep() const {
        std::filesystem::create_directories(CLearnedChoices::Folder());
        std::ofstream(m_file, std::ios::binary) << m_bytes;
    }

private:
    std::string m_bytes;
    std::string m_file;
};

// The choices file read as the window opens on the list.
void BM_ChoicesRead(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    const RememberedTexts remembered(store);
    std::size_t nOffered = 0;
    for (auto _ : state) {
        const auto start = BenchClock::now();
        const CLearnedChoices learned(store);
        state.SetIterationTime(SecondsSince(start));
        nOffered = learned.ChosenFor(CString("b"), Now()).size();
    }
    state.counters["offered"] = static_cast<double>(nOffered);
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(CLearnedChoices(store).GetFile()));
}

// The entries opened before for typed, found in the list: the learned ranking's own work.
void BM_ChosenBefore(benchmark::State& state, const char* typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    const RememberedTexts remembered(store);
    const CLearnedChoices learned(store);
    std::size_t nOffered = 0;
    for (auto _ : state) {
        const auto start = BenchClock::now();
        nOffered = learned.ChosenFor(CString(typed), Now()).size();
        state.SetIterationTime(SecondsSince(start));
    }
    state.counters["offered"] = static_cast<double>(nOffered);
}

// The search for typed after before, untimed, as a keystroke makes it, with the entries opened
// before found and given to it first; and in turns the same search without them. Its time is
// the learned search's; "added_ms" the mean of the differences between the two.
void BM_SearchFindLearned(benchmark::State& state, const char* before, const char* typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    const CBookmarkSearch search(store);
    const RememberedTexts remembered(store);
    const CLearnedChoices learned(store);
    search.Find(typed, kHits); // the fold and the dictionary ready
    const auto timed = [&](bool bLearned) {
        search.Find(before, kHits);
        const auto start = BenchClock::now();
        const std::vector<int> first =
            bLearned ? learned.ChosenFor(CString(typed), Now()) : std::vector<int>();
        benchmark::DoNotOptimize(search.Find(typed, kHits, first));
        return SecondsSince(start);
    };
    double added = 0;
    bool bLearnedFirst = false;
    for (auto _ : state) {
        bLearnedFirst = !bLearnedFirst;
        const double plainFirst = bLearnedFirst ? 0 : timed(false);
        const double learnedTime = timed(true);
        const double plain = bLearnedFirst ? timed(false) : plainFirst;
        added += learnedTime - plain;
        state.SetIterationTime(learnedTime);
    }
    state.counters["added_ms"] = 1000 * added / static_cast<double>(state.iterations());
}

// The keystroke in the main window, from the key until the list has painted its rows: each time
// round ten times in a window on the list with the texts remembered and ten times in one
// without them, the two in turns first. Its time is the first window's; "none_ms" the second's,
// "added_ms" the mean of the differences.
void BM_SearchListLearned(benchmark::State& state, const char* before, const char* typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    std::optional<CUrlStore> store(std::in_place);
    const RememberedTexts remembered(*store);
    store.reset();
    const auto tenKeystrokes = [&] {
        double seconds = 0;
        WithMainWindow([&](QWidget* window) {
            QWidget* box = control(window, IDC_TITLE_BOX);
            typeText(box, QString(before) + typed);
            settleSearchList();
            for (int i = 0; i < 10; ++i) {
                pressKey(box, Qt::Key_Backspace);
                settleSearchList();
                const auto start = BenchClock::now();
                typeText(box, typed);
                const std::optional<BenchClock::time_point> shown =
                    settleUntilPainted(isSearchRows);
                if (!shown || searchRows() == nullptr) {
                    state.SkipWithError("the search list does not show the search");
                    return;
                }
                seconds += SecondsBetween(start, *shown);
            }
        });
        return seconds / 10;
    };
    const auto learnedKeystrokes = [&] {
        remembered.Keep();
        const double seconds = tenKeystrokes();
        CLearnedChoices::ForgetAll();
        return seconds;
    };
    double learnedSum = 0;
    double noneSum = 0;
    bool bLearnedFirst = false;
    for (auto _ : state) {
        bLearnedFirst = !bLearnedFirst;
        const double noneFirst = bLearnedFirst ? 0 : tenKeystrokes();
        const double learned = learnedKeystrokes();
        noneSum += bLearnedFirst ? tenKeystrokes() : noneFirst;
        learnedSum += learned;
        state.SetIterationTime(learned);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["none_ms"] = 1000 * noneSum / iterations;
    state.counters["added_ms"] = 1000 * (learnedSum - noneSum) / iterations;
}

// "b", which three texts in four begin with; "bookmark title number 1", a tenth of them; "e",
// none. The search's differences vary by a few milliseconds from one time to the next on a busy
// machine: a thousand times each.
#define QM_AT_A_MILLION ->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ChoicesRead) QM_AT_A_MILLION->Iterations(20);
BENCHMARK_CAPTURE(BM_ChosenBefore, b, "b") QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_ChosenBefore, number, "bookmark title number 1")
QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_ChosenBefore, e, "e") QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_SearchFindLearned, b, "", "b") QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_SearchFindLearned, number, "bookmark title number ", "1")
QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_SearchFindLearned, e, "", "e") QM_AT_A_MILLION->Iterations(1000);
BENCHMARK_CAPTURE(BM_SearchListLearned, b, "", "b") QM_AT_A_MILLION->Iterations(10);
BENCHMARK_CAPTURE(BM_SearchListLearned, number, "bookmark title number ", "1")
QM_AT_A_MILLION->Iterations(10);

} // namespace

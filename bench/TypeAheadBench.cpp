#include "app/LauncherDlg.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int ENTRIES = 100'000;

// A store of ENTRIES bookmarks. It is built in a folder of its own, which goes once the
// store has loaded: the benchmark writes nothing.
CUrlStore& BigStore() {
    static CUrlStore* pStore = [] {
        std::filesystem::path old = std::filesystem::current_path();
        std::string folder = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        std::filesystem::current_path(mkdtemp(folder.data()));
        auto* store = new CUrlStore;
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
        for (int i = 0; i < ENTRIES; i++) {
            std::string n = std::to_string(i);
            store->Append(CString("ブックマーク " + n), CString("http://example.org/page/" + n));
        }
        return store;
    }();
    return *pStore;
}

// One keystroke that grows the text and matches nothing: the whole list is walked. The
// typed text shares each entry's first bytes, so every comparison goes past the first one.
void TypeAheadNoMatch(benchmark::State& state, const char* typed) {
    CUrlStore& store = BigStore();
    CString text(typed);
    for (auto _ : state)
        benchmark::DoNotOptimize(CLauncherDlg::FindCompletion(store, text));
    state.SetLabel(std::to_string(ENTRIES) + " entries");
}

BENCHMARK_CAPTURE(TypeAheadNoMatch, titles, "ブックマーク x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeAheadNoMatch, urls, "http://example.org/page/x")
    ->Unit(benchmark::kMillisecond);

} // namespace

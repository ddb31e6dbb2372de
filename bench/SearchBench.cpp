// The search alone, on the benchmark lists: a Find until its best hits are ranked and marked.
#include "bench/ListFolder.h"
#include "search/BookmarkSearch.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>

namespace {

// About as many rows as the search list shows.
constexpr std::size_t kHits = 50;

// The list's texts folded for the search: from the search made until its first Find can
// begin, and the heap that takes, per byte of the list file.
void BM_SearchFold(benchmark::State& state) {
    const ListFolder& folder = SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    std::size_t nHeap = 0;
    for (auto _ : state) {
        const std::size_t nBefore = mallinfo2().uordblks;
        CBookmarkSearch search(store);
        search.Find("", kHits);
        nHeap = mallinfo2().uordblks - nBefore;
    }
    state.counters["heap/file"] =
        static_cast<double>(nHeap) / std::filesystem::file_size(folder.ListFile());
}

// typed found afresh, after an empty box; or as typed grew from before.
void SearchFind(benchmark::State& state, const char* before, const char* typed) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    const CBookmarkSearch search(store);
    search.Find(typed, kHits); // the fold and the dictionary ready
    std::size_t nMatches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        search.Find(before, kHits);
        state.ResumeTiming();
        nMatches = search.Find(typed, kHits).m_nMatches;
    }
    state.counters["matches"] = static_cast<double>(nMatches);
}

void BM_SearchFind(benchmark::State& state, const char* typed) {
    SearchFind(state, "", typed);
}

void BM_SearchTypeOn(benchmark::State& state, const char* before, const char* typed) {
    SearchFind(state, before, typed);
}

// "page site 9" found key by key as it is typed, on the numbered lists (ListFolder.h), where
// no key narrows the one before: the eleven Finds.
void BM_SearchKeyByKey(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)), MakeNumberedEntry);
    CUrlStore store;
    store.WaitForIndexes();
    const CBookmarkSearch search(store);
    const std::string query = "page site 9";
    search.Find(CString(query), kHits); // the fold and the dictionary ready
    for (auto _ : state) {
        for (std::size_t n = 1; n <= query.size(); ++n)
            benchmark::DoNotOptimize(search.Find(CString(query.substr(0, n)), kHits));
    }
}

#define QM_SEARCH_LISTS ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
BENCHMARK(BM_SearchFold) QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// A letter most titles hold, a word none holds, a word read as Japanese, three words.
BENCHMARK_CAPTURE(BM_SearchFind, many, "e") QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchFind, none, "quokka") QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchFind, romaji, "toukyou") QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// The first word the dictionary reads: thousands of words, most of one kanji.
BENCHMARK_CAPTURE(BM_SearchFind, syllables, "tou")
QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchFind, three, "title number 12")
QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SearchKeyByKey) QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchTypeOn, many, "e", "ex") QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchTypeOn, romaji, "toukyo", "toukyou")
QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SearchTypeOn, three, "title number 1", "title number 12")
QM_SEARCH_LISTS->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

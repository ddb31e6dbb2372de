#include "bench/ListFolder.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_GetlineFloor(benchmark::State& state) {
    const fs::path file = SharedListFolder(static_cast<int>(state.range(0))).ListFile();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        size_t lines = 0;
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}

void BM_Load(benchmark::State& state) {
    const ListFolder& folder = SharedListFolder(static_cast<int>(state.range(0)));
    const size_t emptyHeap = mallinfo2().uordblks;
    CUrlStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.WaitForIndexes(); // of the last time round
        state.ResumeTiming();
        store.Reload(CUrlStore::FILE_LIST);
    }
    const size_t fileSize = fs::file_size(folder.ListFile());
    // Heap that the loaded list takes, per byte of the list file.
    state.counters["heap/file"] = static_cast<double>(mallinfo2().uordblks - emptyHeap) / fileSize;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fileSize));
}

// Loading until type-ahead runs at full speed: the list read again and both indexes built,
// which a long list has built on threads of their own while the program goes on.
void BM_LoadIndexed(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state) {
        store.Reload(CUrlStore::FILE_LIST);
        store.WaitForIndexes();
    }
}

// A store made afresh: both files read, the list grown from nothing, then destroyed.
void BM_Construct(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CUrlStore store;
        benchmark::DoNotOptimize(store.GetCount());
    }
}

// What a save cannot beat: the list file's bytes written to a new file in one go, and synced.
void BM_WriteSyncFloor(benchmark::State& state) {
    const fs::path file = SharedListFolder(static_cast<int>(state.range(0))).ListFile();
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const fs::path copy = file.parent_path() / "floor.tmp";
    for (auto _ : state) {
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (size_t written = 0; written < bytes.size();) {
            const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (count <= 0) {
                state.SkipWithError("write failed");
                break;
            }
            written += static_cast<size_t>(count);
        }
        ::fsync(fd);
        ::close(fd);
    }
    fs::remove(copy);
}

void BM_Save(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state)
        store.Save(CUrlStore::FILE_LIST);
}

// The last entry's text with its last digit made a letter: absent, yet as long as most
// stored texts and equal to them as far as their numbers, so that the bytes are compared.
CString Absent(std::string text) {
    text[text.find_last_of("0123456789")] = 'x';
    return CString(std::move(text));
}

void BM_FindTitleNoMatch(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    const CString title = Absent(MakeEntry(static_cast<int>(state.range(0)) - 1).first);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindTitle(title));
}

void BM_FindUrlNoMatch(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    store.WaitForIndexes();
    const CString url = Absent(MakeEntry(static_cast<int>(state.range(0)) - 1).second);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindUrl(url));
}

} // namespace

#define QM_STORE_SIZES                                                                             \
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_GetlineFloor) QM_STORE_SIZES;
BENCHMARK(BM_Load) QM_STORE_SIZES;
BENCHMARK(BM_LoadIndexed) QM_STORE_SIZES;
BENCHMARK(BM_Construct) QM_STORE_SIZES;
BENCHMARK(BM_WriteSyncFloor) QM_STORE_SIZES;
BENCHMARK(BM_Save) QM_STORE_SIZES;
BENCHMARK(BM_FindTitleNoMatch) QM_STORE_SIZES;
BENCHMARK(BM_FindUrlNoMatch) QM_STORE_SIZES;

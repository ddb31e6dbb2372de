// What it costs to notice another program's write: the watch's look at the list file, which
// reads and hashes it only when its times cannot tell, and the hash of what a save writes,
// taken as the bytes go out.

#include "bench/ListFolder.h"
#include "os/FileSignature.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A list changed within seconds of the look, its mode set again for each: read and hashed
// again.
void BM_SaveCheck(benchmark::State& state) {
    const ListFolder& folder = SharedListFolder(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state) {
        // A change time no look has seen, and no byte changed.
        std::filesystem::permissions(folder.ListFile(),
                                     std::filesystem::status(folder.ListFile()).permissions());
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.ReloadIfChanged(CUrlStore::FILE_LIST));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// A list last written well before it was read, as at most starts: its times tell.
void BM_SaveCheckSettled(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    using namespace std::chrono_literals;
    std::this_thread::sleep_for(std::chrono::nanoseconds(CFileSignature::kStampSlackNs) + 100ms);
    CUrlStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ReloadIfChanged(CUrlStore::FILE_LIST));
}

void BM_WrittenBytesHash(benchmark::State& state) {
    const ListFolder& folder = SharedListFolder(static_cast<int>(state.range(0)));
    std::stringstream bytes;
    bytes << std::ifstream(folder.ListFile(), std::ios::binary).rdbuf();
    const std::string file = bytes.str();
    for (auto _ : state) {
        CContentHash hash;
        hash.Add(file.data(), file.size());
        benchmark::DoNotOptimize(hash.Value());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

} // namespace

#define QM_CHECK_SIZES                                                                             \
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_SaveCheck) QM_CHECK_SIZES->UseManualTime();
BENCHMARK(BM_SaveCheckSettled) QM_CHECK_SIZES;
BENCHMARK(BM_WrittenBytesHash) QM_CHECK_SIZES;

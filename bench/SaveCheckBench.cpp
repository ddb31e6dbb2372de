// What a save pays to notice another program's write: the check before it (the list file
// read and hashed), and the hash of what it writes, taken as the bytes go out.

#include "bench/ListFolder.h"
#include "platform/FileSignature.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

void BM_SaveCheck(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    const CUrlStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ChangedOnDisk(CUrlStore::FILE_LIST));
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
BENCHMARK(BM_SaveCheck) QM_CHECK_SIZES;
BENCHMARK(BM_WrittenBytesHash) QM_CHECK_SIZES;

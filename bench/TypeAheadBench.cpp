#include "address/AddressRules.h"
#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// A store of n bookmarks, one for each n. It is built in a folder of its own, which goes
// once the store has loaded: the benchmark writes nothing.
CUrlStore& BigStore(int n) {
    static std::map<int, CUrlStore*> stores;
    CUrlStore*& pStore = stores[n];
    if (!pStore) {
        std::filesystem::path old = std::filesystem::current_path();
        std::string folder = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        std::filesystem::current_path(mkdtemp(folder.data()));
        auto* store = new CUrlStore;
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
        for (int i = 0; i < n; i++) {
            std::string number = std::to_string(i);
            store->Append(CString("ブックマーク " + number),
                          CString("http://example.org/page/" + number));
        }
        pStore = store;
    }
    return *pStore;
}

// What the title box asks the store for a keystroke that grows the text and matches
// nothing: the first entry whose title (URL, for an address) begins with it. The typed text
// shares each entry's first bytes, so every comparison goes past the first one.
void TypeAheadNoMatch(benchmark::State& state, const char* typed) {
    CUrlStore& store = BigStore(static_cast<int>(state.range(0)));
    CString text(typed);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindPrefix(CAddressRules().IsAddress(text), text));
}

BENCHMARK_CAPTURE(TypeAheadNoMatch, titles, "ブックマーク x")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TypeAheadNoMatch, urls, "http://example.org/page/x")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

#include "store/UrlStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Titles of about 30 bytes, every fourth in Japanese; URLs of about 60 bytes.
std::pair<std::string, std::string> MakeEntry(int i) {
    const std::string number = std::to_string(i);
    std::string title =
        (i % 4 == 0) ? "日本語のブックマーク " + number : "Bookmark title number " + number;
    std::string url = "http://www.example.com/some/path/to/page/index-" + number + ".html";
    return {std::move(title), std::move(url)};
}

// A folder holding url.ini and a url.qvl of n entries, made once per n; the benchmark
// runs with it as the current directory.
class ListFolder {
public:
    explicit ListFolder(int n) {
        std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        fs::current_path(m_path);
        CUrlStore store;
        for (int i = 0; i < n; ++i) {
            auto [title, url] = MakeEntry(i);
            store.Append(CString(std::move(title)), CString(std::move(url)));
        }
        store.Save(CUrlStore::FILE_LIST);
    }
    ~ListFolder() { fs::remove_all(m_path); }
    fs::path ListFile() const { return m_path / "url.qvl"; }
    void Enter() const { fs::current_path(m_path); }

private:
    fs::path m_path;
};

const ListFolder& FolderFor(int n) {
    static std::map<int, std::unique_ptr<ListFolder>> folders;
    auto& folder = folders[n];
    if (!folder)
        folder = std::make_unique<ListFolder>(n);
    folder->Enter();
    return *folder;
}

void BM_GetlineFloor(benchmark::State& state) {
    const fs::path file = FolderFor(static_cast<int>(state.range(0))).ListFile();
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
    const ListFolder& folder = FolderFor(static_cast<int>(state.range(0)));
    const size_t emptyHeap = mallinfo2().uordblks;
    CUrlStore store;
    for (auto _ : state)
        store.Reload(CUrlStore::FILE_LIST);
    const size_t fileSize = fs::file_size(folder.ListFile());
    // Heap that the loaded list takes, per byte of the list file.
    state.counters["heap/file"] = static_cast<double>(mallinfo2().uordblks - emptyHeap) / fileSize;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fileSize));
}

// A store made afresh: both files read, the list grown from nothing, then destroyed.
void BM_Construct(benchmark::State& state) {
    FolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CUrlStore store;
        benchmark::DoNotOptimize(store.GetCount());
    }
}

void BM_Save(benchmark::State& state) {
    FolderFor(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state)
        store.Save(CUrlStore::FILE_LIST);
}

void BM_FindTitleNoMatch(benchmark::State& state) {
    FolderFor(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindTitle("Bookmark title that is not there"));
}

void BM_FindUrlNoMatch(benchmark::State& state) {
    FolderFor(static_cast<int>(state.range(0)));
    CUrlStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindUrl("http://www.example.com/not/in/the/list/"));
}

} // namespace

#define QM_STORE_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_GetlineFloor) QM_STORE_SIZES;
BENCHMARK(BM_Load) QM_STORE_SIZES;
BENCHMARK(BM_Construct) QM_STORE_SIZES;
BENCHMARK(BM_Save) QM_STORE_SIZES;
BENCHMARK(BM_FindTitleNoMatch) QM_STORE_SIZES;
BENCHMARK(BM_FindUrlNoMatch) QM_STORE_SIZES;

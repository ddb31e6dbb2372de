/*
 * Sets up the folder a fuzz target works in and holds the helpers its checks use. libFuzzer calls
 * LLVMFuzzerInitialize once before any input, so the relative file names passed later to ReadFile
 * and WriteFile resolve there. The path stays in g_folder for the exit handler; a failed Check
 * aborts, which runs no exit handlers and leaves the folder on disk.
 */
#include "FuzzFolder.h"

#include "store/StoreRefusal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path g_folder;

void RemoveFolder() {
    std::error_code error;
    fs::remove_all(g_folder, error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "qm-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real path.
    fuzz::Check(mkdtemp(pattern.data()) != nullptr, "a folder of its own can be made");
    g_folder = pattern;
    fs::current_path(g_folder);
    std::atexit(RemoveFolder);
    return 0;
}

namespace fuzz {

std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::pair<std::string, std::string>> EntriesOf(const CUrlStore& store) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= store.GetCount(); ++i)
        entries.emplace_back(store.TitleAt(i), store.UrlAt(i));
    return entries;
}

std::string WithoutLineEnds(const std::string& bytes) {
    // A CR is kept until an LF follows it, then popped: "a\r\nb\rc\n" gives "ab\rc".
    std::string text;
    char previous = 0;
    for (const char ch : bytes.substr(0, bytes.find('\x1A'))) {
        if (ch == '\n' && previous == '\r')
            text.pop_back();
        if (ch != '\n')
            text += ch;
        previous = ch;
    }
    return text;
}

bool IsRefusal(const CFileException& error) {
    const auto* refusal = dynamic_cast<const CStoreRefusal*>(&error);
    // A file error of another type casts to null and gives false, so the caller's check fails.
    return refusal && (refusal->m_reason == CStoreRefusal::notOurFile ||
                       refusal->m_reason == CStoreRefusal::notSavedOver);
}

void Check(bool bHolds, const char* promise) {
    if (bHolds)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace fuzz

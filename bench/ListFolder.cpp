/*
 * Builds temporary folders that hold a generated bookmark list for benchmarks to work on. The
 * constructor makes the folder and calls Enter before it opens a store, saves the settings, then
 * appends n entries from the given maker and saves the list; the destructor deletes the folder.
 * SharedListFolder keeps one folder for each pair of maker and size, and calls Enter again each
 * time because another folder may have been entered since.
 */
#include "bench/ListFolder.h"

#include "store/UrlStore.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace fs = std::filesystem;

std::pair<std::string, std::string> MakeEntry(int i) {
    const std::string number = std::to_string(i);
    std::string title =
        (i % 4 == 0) ? "日本語のブックマーク " + number : "Bookmark title number " + number;
    std::string url = "http://www.example.com/some/path/to/page/index-" + number + ".html";
    return {std::move(title), std::move(url)};
}

std::pair<std::string, std::string> MakeNumberedEntry(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%07d", i + 1);
    return {std::string("Bookmark number ") + number + " of mine",
            std::string("http://site") + number + ".example.com/path/to/page/index.html"};
}

ListFolder::ListFolder(int n, EntryMaker make) {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
    Enter();
    CUrlStore store;
    // Opening a bookmark starts a program that does nothing.
    store.SetBrowser("/bin/true");
    store.Save(CUrlStore::FILE_SETTINGS);
    for (int i = 0; i < n; ++i) {
        auto [title, url] = make(i);
        store.Append(CString(std::move(title)), CString(std::move(url)));
    }
    store.Save(CUrlStore::FILE_LIST);
}

ListFolder::~ListFolder() {
    std::error_code error;
    // Moves out first, so that the process is not left in a deleted directory.
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(m_path, error);
}

const ListFolder& SharedListFolder(int n, EntryMaker make) {
    static std::map<std::pair<EntryMaker, int>, std::unique_ptr<ListFolder>> folders;
    auto& folder = folders[{make, n}];
    if (!folder)
        folder = std::make_unique<ListFolder>(n, make);
    folder->Enter();
    return *folder;
}

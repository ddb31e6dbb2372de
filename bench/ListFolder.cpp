/*
 * Fills temporary folders with settings and a list written through the program's own store. The
 * current directory is shared state: the folder entered last is the one in use.
 */
#include "bench/ListFolder.h"

#include "store/UrlStore.h"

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

ListFolder::ListFolder(int n) {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    m_path = mkdtemp(pattern.data());
    Enter();
    CUrlStore store;
    // Opening a bookmark starts a program that does nothing.
    store.SetBrowser("/bin/true");
    store.Save(CUrlStore::FILE_SETTINGS);
    for (int i = 0; i < n; ++i) {
        auto [title, url] = MakeEntry(i);
        store.Append(CString(std::move(title)), CString(std::move(url)));
    }
    store.Save(CUrlStore::FILE_LIST);
}

ListFolder::~ListFolder() {
    std::error_code error;
    // Steps out of the folder before deleting it; the error_code overloads keep filesystem errors
    // from being thrown by the destructor.
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(m_path, error);
}

const ListFolder& SharedListFolder(int n) {
    static std::map<int, std::unique_ptr<ListFolder>> folders;
    auto& folder = folders[n];
    if (!folder)
        folder = std::make_unique<ListFolder>(n);
    // Another ListFolder may have changed the current directory since, so a kept folder is entered
    // again.
    folder->Enter();
    return *folder;
}

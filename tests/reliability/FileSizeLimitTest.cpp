#include "StoreFolderTest.h"
#include "os/FileException.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FileSizeLimitTest = StoreFolderTest;

constexpr int kMemoryChanged = 100;

// Fills the store so that the file it saves has exactly `size` bytes, and gives those bytes.
std::string FillToSize(CUrlStore& store, CUrlStore::FileSelector file, size_t size) {
    if (file == CUrlStore::FILE_SETTINGS) {
        const std::string frame =
            "[Browser]\r\n\r\n\r\n[HOME PAGE]\r\n" + store.GetHomePage().str() + "\r\n";
        const std::string browser(size - frame.size(), 'b');
        store.SetBrowser(CString(browser));
        return "[Browser]\r\n" + browser + "\r\n\r\n[HOME PAGE]\r\n" + store.GetHomePage().str() +
               "\r\n";
    }
    while (store.GetCount() > 0)
        store.Delete(store.GetCount());
    std::string bytes = listFile({});
    // Entries of 100 bytes each, then one whose URL takes up the rest.
    while (size - bytes.size() >= 100 + 4) {
        std::string title = "項目 " + std::to_string(store.GetCount());
        title.resize(40, '.');
        const std::string url = "https://example.com/" + std::string(36, 'u');
        store.Append(CString(title), CString(url));
        bytes += title + "\r\n" + url + "\r\n";
    }
    const std::string url(size - bytes.size() - 4, 'u');
    store.Append("", CString(url));
    return bytes + "\r\n" + url + "\r\n";
}

std::vector<std::string> MemoryOf(const CUrlStore& store) {
    std::vector<std::string> memory{store.GetBrowser().str(), store.GetHomePage().str()};
    for (int i = 1; i <= store.GetCount(); ++i) {
        memory.emplace_back(store.TitleAt(i));
        memory.emplace_back(store.UrlAt(i));
    }
    return memory;
}

// Saves in a child process whose files may not grow past `limit` bytes; writes beyond fail
// with EFBIG. Gives 0 when the save succeeded, else 10 + the cause.
int SaveUnderLimit(CUrlStore& store, CUrlStore::FileSelector file, rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            _exit(1);
        const std::vector<std::string> before = MemoryOf(store);
        try {
            store.Save(file);
        } catch (const CFileException& error) {
            _exit(MemoryOf(store) == before ? 10 + error.m_cause : kMemoryChanged);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(FileSizeLimitTest, ASaveBeyondTheLimitFailsAsDiskFullAndKeepsTheOldFile) {
    struct Case {
        CUrlStore::FileSelector file;
        rlim_t limit;
        size_t size;
    };
    constexpr auto kList = CUrlStore::FILE_LIST;
    constexpr auto kSettings = CUrlStore::FILE_SETTINGS;
    // Limits within the first write block of a megabyte and past it; sizes just under, at,
    // just over (the last write fails) and far beyond the limit (one in the middle fails).
    std::vector<Case> cases;
    for (const auto& [file, limit] :
         {std::pair{kList, rlim_t{4096}}, {kList, 1500000}, {kSettings, 100}, {kSettings, 70000}}) {
        for (const size_t size : {limit - 1, limit, limit + 1, 20 * limit})
            cases.push_back({file, limit, size});
    }

    int failing = 0;
    int reported = 0;
    for (const Case& c : cases) {
        PutGeneration(0);
        const std::string old = readFile(c.file == CUrlStore::FILE_LIST ? "url.qvl" : "url.ini");
        CUrlStore store;
        const std::string bytes = FillToSize(store, c.file, c.size);
        ASSERT_EQ(bytes.size(), c.size);
        const bool bFits = c.size <= c.limit;
        const int result = SaveUnderLimit(store, c.file, c.limit);
        const std::string label = std::string(c.file == kList ? "list" : "settings") + " of " +
                                  std::to_string(c.size) + " bytes, limit " +
                                  std::to_string(c.limit);
        const std::string now = readFile(c.file == CUrlStore::FILE_LIST ? "url.qvl" : "url.ini");
        if (bFits) {
            EXPECT_EQ(result, 0) << label;
            EXPECT_TRUE(now == bytes) << label;
        } else {
            ++failing;
            reported += result == 10 + CFileException::diskFull;
            EXPECT_EQ(result, 10 + CFileException::diskFull) << label;
            EXPECT_TRUE(now == old) << label;
        }
        EXPECT_TRUE(OtherFiles().empty()) << label;
    }
    std::printf("figure: saves beyond a file-size limit: %d of %d reported as a full disk\n",
                reported, failing);
}

} // namespace

// Saves after another program wrote the file: nothing it wrote is replaced unseen.

#include "os/FileException.h"
#include "os/ReplaceFile.h"
#include "store/StoreRefusal.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using UrlStoreMergeTest = TempFolderTest;

const std::string kHeader = listFile({});
const std::string kA = "A\r\nhttp://a.example/\r\n";
const std::string kB = "B\r\nhttp://b.example/\r\n";
const std::string kC = "C\r\nhttp://c.example/\r\n";

template <typename F> CFileException::Cause CauseOf(F f) {
    try {
        f();
    } catch (const CFileException& error) {
        return error.m_cause;
    }
    return CFileException::none;
}

template <typename F> std::optional<CStoreRefusal::Reason> RefusalOf(F f) {
    try {
        f();
    } catch (const CStoreRefusal& refusal) {
        return refusal.m_reason;
    }
    return std::nullopt;
}

TEST_F(UrlStoreMergeTest, ASaveOverAnotherProgramsListMergesAgainOrGivesUp) {
    writeFile("url.qvl", kHeader + kA);
    CUrlStore store;
    store.Append("C", "http://c.example/");
    replaceByRename("url.qvl", kHeader + kA + kB);
    int merges = 0;
    EXPECT_TRUE(store.SaveMerged(CUrlStore::FILE_LIST, [&] {
        ++merges;
        store.Append("C", "http://c.example/");
        return true;
    }));
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(readFile("url.qvl"), kHeader + kA + kB + kC);

    // Nothing left to add once read again: nothing written.
    replaceByRename("url.qvl", kHeader + kC);
    store.Append("D", "http://d.example/");
    EXPECT_FALSE(store.SaveMerged(CUrlStore::FILE_LIST, [] { return false; }));
    EXPECT_EQ(readFile("url.qvl"), kHeader + kC);

    // A file rewritten before every try.
    int tries = 0;
    replaceByRename("url.qvl", kHeader + "T0\r\nu\r\n");
    EXPECT_EQ(RefusalOf([&] {
                  store.SaveMerged(CUrlStore::FILE_LIST, [&] {
                      replaceByRename("url.qvl",
                                      kHeader + "T" + std::to_string(++tries) + "\r\nu\r\n");
                      return true;
                  });
              }),
              CStoreRefusal::keptChanging);
    EXPECT_EQ(readFile("url.qvl"), kHeader + "T" + std::to_string(tries) + "\r\nu\r\n");
    EXPECT_EQ(tries, 19);
}

// Another program that puts its own file in place of the save's new file has not written the
// list: nothing to merge, and no try after the first.
TEST_F(UrlStoreMergeTest, ASaveWhoseNewFileIsSwappedIsRefusedAtOnce) {
    writeFile("url.qvl", kHeader + kA);
    CUrlStore store;
    store.Append("C", "http://c.example/");
    int swaps = 0;
    CReplaceFile::s_testSeam.beforeRename = [&] {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().extension() == ".tmp") {
                ++swaps;
                replaceByRename(entry.path(), kHeader + kB);
            }
        }
    };
    const CFileException::Cause cause =
        CauseOf([&] { store.SaveMerged(CUrlStore::FILE_LIST, [] { return true; }); });
    CReplaceFile::s_testSeam = {};
    EXPECT_EQ(cause, CFileException::newFileSwapped);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(readFile("url.qvl"), kHeader + kA);
}

// The user agreed to write over the version asked about, not over one that came after it.
TEST_F(UrlStoreMergeTest, ASaveOverAVersionWritesOverThatVersionOnly) {
    writeFile("url.qvl", kHeader + kA);
    CUrlStore store;
    store.Append("C", "http://c.example/");
    replaceByRename("url.qvl", kHeader + kB);
    std::vector<std::string> asked;
    EXPECT_TRUE(store.SaveResolving(CUrlStore::FILE_LIST, [&](const CFileSignature& onDisk) {
        asked.push_back(readFile("url.qvl"));
        if (asked.size() == 1) // changed again while the user was asked
            replaceByRename("url.qvl", kHeader + kB + kA);
        return std::optional(onDisk);
    }));
    EXPECT_EQ(asked, (std::vector<std::string>{kHeader + kB, kHeader + kB + kA}));
    EXPECT_EQ(readFile("url.qvl"), kHeader + kA + kC);
    EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
}

// A sync tool deletes the old file before it renames the new one into place: the save waits
// a second for it. A file that stays away held nothing to lose.
TEST_F(UrlStoreMergeTest, AListMissingDuringASaveIsWaitedFor) {
    writeFile("url.qvl", kHeader + kA);
    CUrlStore store;
    store.Append("C", "http://c.example/");
    fs::remove("url.qvl");
    std::thread tool([] {
        std::this_thread::sleep_for(300ms);
        replaceByRename("url.qvl", kHeader + kB);
    });
    EXPECT_EQ(RefusalOf([&] { store.Save(CUrlStore::FILE_LIST); }), CStoreRefusal::otherVersion);
    tool.join();
    EXPECT_EQ(readFile("url.qvl"), kHeader + kB);

    fs::remove("url.qvl");
    store.Save(CUrlStore::FILE_LIST);
    EXPECT_EQ(readFile("url.qvl"), kHeader + kA + kC);
}

// Quick add's entries go back into every list read until a save writes them: at the head or
// at the end as added, not when the file holds them already, and left to the user when the
// file holds their title or URL in another entry.
TEST_F(UrlStoreMergeTest, UnsavedEntriesGoBackIntoEveryListReadUntilSaved) {
    writeFile("url.qvl", kHeader + kA);
    CUrlStore store;
    store.AddUnsaved("Head", "http://head.example/", false);
    store.AddUnsaved("End", "http://end.example/", true);
    store.AddUnsaved("Taken", "http://b.example/other", false);
    store.AddUnsaved("C", "http://c.example/", false);
    replaceByRename("url.qvl", kHeader + kB + kC + "Taken\r\nhttp://taken.example/\r\n");
    EXPECT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
    const std::string merged = kHeader + "Head\r\nhttp://head.example/\r\n" + kB + kC +
                               "Taken\r\nhttp://taken.example/\r\nEnd\r\nhttp://end.example/\r\n";
    ASSERT_EQ(store.GetCount(), 5);
    EXPECT_EQ(store.GetTitle(1), CString("Head"));
    EXPECT_EQ(store.GetTitle(5), CString("End"));
    EXPECT_EQ(store.CountUnsaved(), 2);
    const std::vector<CUrlEntry> blocked = store.TakeBlocked();
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked[0].GetUrl(), CString("http://b.example/other"));
    EXPECT_TRUE(store.TakeBlocked().empty());
    EXPECT_TRUE(store.HasUnsavedEntries());

    store.Save(CUrlStore::FILE_LIST);
    EXPECT_EQ(readFile("url.qvl"), merged);
    EXPECT_EQ(store.CountUnsaved(), 0);
    replaceByRename("url.qvl", kHeader + kA);
    store.Reload(CUrlStore::FILE_LIST);
    EXPECT_EQ(store.GetCount(), 1);

    // A switch to another list leaves them to the list they were added to.
    store.AddUnsaved("Head", "http://head.example/", false);
    EXPECT_TRUE(store.SwitchList("other.qvl"));
    EXPECT_EQ(store.CountUnsaved(), 0);
    EXPECT_EQ(store.GetCount(), 0);
}

} // namespace

#include "os/FileException.h"
#include "store/StoreRefusal.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>

namespace {

using UrlStoreSafetyTest = TempFolderTest;
namespace fs = std::filesystem;

// Counts the folder's direct entries, without going into subfolders. A temporary file left behind
// by a failed save would raise the number.
int FileCount(const fs::path& folder) {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs f and gives the cause of the file error it must raise.
template <typename F> CFileException::Cause CauseOf(F f) {
    // Only CFileException is caught, so an exception of another type passes through and fails the
    // calling test.
    try {
        f();
    } catch (const CFileException& error) {
        return error.m_cause;
    }
    // ADD_FAILURE records the failure without leaving the function, so a value can still be
    // returned to the caller's comparison.
    ADD_FAILURE() << "no file error was raised";
    return CFileException::none;
}

// Runs f and gives the reason of the store's refusal it must raise.
template <typename F> std::optional<CStoreRefusal::Reason> RefusalOf(F f) {
    try {
        f();
    } catch (const CStoreRefusal& refusal) {
        return refusal.m_reason;
    }
    ADD_FAILURE() << "no refusal was raised";
    return std::nullopt;
}

// Lowers the file-size limit for the scope, with SIGXFSZ ignored so that a write past it
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal is ignored before the limit drops, and the destructor restores the two in
        // reverse, so the low limit is never in force together with the old handler.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // The copy keeps rlim_max as it was. An unprivileged process may raise rlim_cur only up to
        // that ceiling, so lowering it as well would make the restore fail.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};

TEST_F(UrlStoreSafetyTest, ASaveThatFailsMidwayLeavesTheOldFileWhole) {
    CUrlStore store;
    for (int i = 0; i < 100; ++i)
        store.Append(CString("title ") + CString(std::to_string(i)), "http://example.com/");
    store.Save(CUrlStore::FILE_LIST);
    const std::string before = readFile("url.qvl");
    for (int i = 0; i < 10000; ++i)
        store.Append(CString("more ") + CString(std::to_string(i)), "http://example.com/more/");
    {
        FileSizeLimit limit(100 * 1024); // the new list is about three times as big
        EXPECT_EQ(CauseOf([&] { store.Save(CUrlStore::FILE_LIST); }), CFileException::diskFull);
    }
    EXPECT_EQ(readFile("url.qvl"), before);
    EXPECT_EQ(store.GetCount(), 10100);
    EXPECT_EQ(FileCount(m_folder), 2); // url.ini and url.qvl: the new file was removed
}

TEST_F(UrlStoreSafetyTest, AReadOnlyFileIsRefusedEvenForRoot) {
    CUrlStore store;
    store.Append("t", "u");
    store.SetBrowser("/usr/bin/b");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read;
    for (const char* name : {"url.ini", "url.qvl"})
        fs::permissions(name, readOnly);
    EXPECT_EQ(CauseOf([&] { store.Save(CUrlStore::FILE_LIST); }), CFileException::readOnly);
    EXPECT_EQ(CauseOf([&] { store.Save(CUrlStore::FILE_SETTINGS); }), CFileException::readOnly);
    EXPECT_EQ(readFile("url.qvl"), listFile({}));
    EXPECT_EQ(fs::status("url.qvl").permissions(), readOnly);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(FileCount(m_folder), 2);
}

// A file that is not ours, or one with text after a 0x1A in the middle (which the next save
// would lose), is reported once by its full path and survives every save until the store
// moves to another list. The settings file never moves.
TEST_F(UrlStoreSafetyTest, AFileLoadingDidNotTakeSurvivesSaveUntilTheStoreMovesToAnotherList) {
    struct Case {
        const char* label;
        std::string list;
        std::string settings;
        CStoreRefusal::Reason reason;
    };
    const Case cases[] = {
        {"not ours", "my own notes\r\nnot a list\r\n", "[settings]\r\nx=1\r\n",
         CStoreRefusal::notOurFile},
        {"0x1A in the middle",
         kListFileHeader + "\r\na\r\nhttp://a/\r\n\x1A"
                           "b\r\nhttp://b/\r\n",
         "[Browser]\r\n/usr/bin/b\r\n\x1A\r\n[HOME PAGE]\r\nhttp://h/\r\n",
         CStoreRefusal::notSavedOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile("url.qvl", c.list);
        writeFile("url.ini", c.settings);
        fs::remove("mine.qvl");
        CUrlStore store;
        EXPECT_EQ(store.GetCount(), 0);
        EXPECT_TRUE(store.GetBrowser().IsEmpty());
        EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
        const std::string problems = store.TakeLoadProblems().str();
        for (const char* name : {"url.qvl", "url.ini"})
            EXPECT_NE(problems.find((m_folder / name).string() + "\""), std::string::npos)
                << problems;
        EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());

        store.Append("t", "u");
        store.SetBrowser("/usr/bin/other");
        EXPECT_EQ(RefusalOf([&] { store.Save(CUrlStore::FILE_LIST); }), c.reason);
        EXPECT_EQ(RefusalOf([&] { store.WriteEmptyList(); }), c.reason);
        EXPECT_EQ(RefusalOf([&] { store.Save(CUrlStore::FILE_SETTINGS); }), c.reason);
        EXPECT_EQ(readFile("url.qvl"), c.list);
        EXPECT_EQ(readFile("url.ini"), c.settings);

        EXPECT_TRUE(store.SwitchList("mine.qvl"));
        store.Append("t", "u");
        store.Save(CUrlStore::FILE_LIST);
        EXPECT_EQ(readFile("mine.qvl"), kListFileHeader + "\r\nt\r\nu\r\n");
        EXPECT_EQ(readFile("url.qvl"), c.list);
    }
}

TEST_F(UrlStoreSafetyTest, A0x1AThatOnlyEndsTheFileIsRead) {
    for (const char* end : {"\x1A", "\x1A\r\n", "\x1A\x1A\n\x1A"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        writeFile("url.qvl", std::string(kListFileHeader + "\r\na\r\nhttp://a/\r\n") + end);
        writeFile("url.ini", std::string("[Browser]\r\n/usr/bin/b\r\n") + end);
        CUrlStore store;
        EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());
        EXPECT_EQ(store.GetCount(), 1);
        EXPECT_EQ(store.GetBrowser(), CString("/usr/bin/b"));
        store.Save(CUrlStore::FILE_LIST);
        store.Save(CUrlStore::FILE_SETTINGS);
    }
}

// Windows that show the entries keep matching the store when a reload cannot take the file.
TEST_F(UrlStoreSafetyTest, AReloadThatCannotTakeTheFileKeepsTheEntries) {
    struct Case {
        const char* label;
        std::function<void()> spoil;
        bool bRaises;
    };
    const Case cases[] = {
        {"folder renamed", [this] { fs::rename(m_folder / "list", m_folder / "moved"); }, true},
        {"not ours any more", [] { writeFile("list/url.qvl", "notes\r\n"); }, false},
        {"0x1A in the middle",
         [] {
             writeFile("list/url.qvl", kListFileHeader + "\r\n\x1A"
                                                         "b\r\nu\r\n");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all("moved");
        fs::create_directory("list");
        writeFile("list/url.qvl", kListFileHeader + "\r\nA\r\nhttp://a/\r\nB\r\nhttp://b/\r\n");
        CUrlStore store;
        EXPECT_TRUE(store.SwitchList("list/url.qvl"));
        store.SwapEntries(1, 2);
        c.spoil();
        if (c.bRaises)
            EXPECT_THROW(store.Reload(CUrlStore::FILE_LIST), CFileException);
        else
            store.Reload(CUrlStore::FILE_LIST);
        ASSERT_EQ(store.GetCount(), 2);
        EXPECT_EQ(store.GetTitle(1), CString("B"));
        EXPECT_EQ(store.GetUrl(2), CString("http://a/"));
        EXPECT_EQ(store.TakeLoadProblems().IsEmpty(), c.bRaises);
        fs::remove_all("list");
    }
}

// A list of at least 5 MiB, which the store maps, its entries' titles beginning with label.
std::string LongListFile(const std::string& label, int& nEntries) {
    std::string bytes = listFile({});
    for (nEntries = 0; bytes.size() < 5 * 1024 * 1024; ++nEntries)
        bytes += label + " " + std::to_string(nEntries) + "\r\nhttps://example.com/pages/" +
                 std::to_string(nEntries) + "/index.html\r\n";
    return bytes;
}

// A long list's texts are the file's own pages until the store is asked to keep its lists in
// memory. From then on another program that writes over the file in place, here with text that
// is no list, changes none of them, and the list kept is the one read: the list loaded first
// and one read again after a change alike.
TEST_F(UrlStoreSafetyTest, ALongListKeptInMemoryOutlivesItsFileWrittenOverInPlace) {
    for (const bool bReadAgain : {false, true}) {
        SCOPED_TRACE(bReadAgain ? "read again" : "loaded first");
        int nEntries = 0;
        writeFile("url.qvl", LongListFile("Title", nEntries));
        CUrlStore store;
        ASSERT_TRUE(FileMapped("url.qvl"));
        store.KeepListsInMemory();
        const auto copied = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (FileMapped("url.qvl") && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return !FileMapped("url.qvl");
        };
        ASSERT_TRUE(copied());
        const char* label = "Title";
        if (bReadAgain) {
            label = "Changed";
            writeFile("url.qvl", LongListFile(label, nEntries));
            ASSERT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
            ASSERT_TRUE(copied());
        }

        writeFile("url.qvl", "notes\r\n");
        store.ReloadIfChanged(CUrlStore::FILE_LIST);
        EXPECT_FALSE(store.TakeLoadProblems().IsEmpty());
        ASSERT_EQ(store.GetCount(), nEntries);
        for (const int i : {1, nEntries / 2, nEntries}) {
            EXPECT_EQ(store.GetTitle(i), CString((label + (" " + std::to_string(i - 1))).c_str()));
            EXPECT_EQ(store.GetUrl(i),
                      CString(("https://example.com/pages/" + std::to_string(i - 1) + "/index.html")
                                  .c_str()));
        }
    }
}

// Before that, texts that another program cut from the file read as zeros: a save, even one
// the user agreed to over the file as it now stands, writes none of them.
TEST_F(UrlStoreSafetyTest, ALongListCutBeforeItIsKeptInMemoryIsNotSaved) {
    int nEntries = 0;
    writeFile("url.qvl", LongListFile("Title", nEntries));
    CUrlStore store;
    ASSERT_TRUE(FileMapped("url.qvl"));
    fs::resize_file("url.qvl", 19);
    EXPECT_EQ(RefusalOf([&] { store.Save(CUrlStore::FILE_LIST); }), CStoreRefusal::otherVersion);
    EXPECT_EQ(RefusalOf([&] {
                  store.SaveResolving(CUrlStore::FILE_LIST, [](const CFileSignature& onDisk) {
                      return std::optional(onDisk);
                  });
              }),
              CStoreRefusal::notReadWhole);
    EXPECT_EQ(fs::file_size("url.qvl"), 19);
    EXPECT_EQ(FileCount(m_folder), 2);
}

// A save replaces the list under its own name; the user is told once that the file's other
// names keep the old content.
TEST_F(UrlStoreSafetyTest, AListWithOtherNamesIsToldOnceAndSavedUnderItsOwnName) {
    const std::string old = kListFileHeader + "\r\nt\r\nu\r\n";
    writeFile("url.qvl", old);
    fs::create_hard_link("url.qvl", "backup.qvl");
    CUrlStore store;
    const CString problems = store.TakeLoadProblems();
    EXPECT_EQ(problems.str(), "ファイル \"" + (m_folder / "url.qvl").string() +
                                  "\" : このファイルにはほかの名前 (ハードリンク) もあります。"
                                  "保存するとこの名前のファイルだけが新しくなり、ほかの名前は古い"
                                  "内容のまま残ります。");
    store.Reload(CUrlStore::FILE_LIST);
    EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());

    store.Append("t2", "u2");
    store.Save(CUrlStore::FILE_LIST);
    EXPECT_EQ(readFile("url.qvl"), old + "t2\r\nu2\r\n");
    EXPECT_EQ(readFile("backup.qvl"), old);
}

// The old list was not read whole, so it stays refused when the switch away from it fails.
TEST_F(UrlStoreSafetyTest, ASwitchToAFileThatCannotBeTakenKeepsTheOldList) {
    const std::string spoilt = kListFileHeader + "\r\nA\r\nu\r\n\x1A"
                                                 "B\r\nv\r\n";
    writeFile("url.qvl", spoilt);
    writeFile("foreign.qvl", "notes\r\n");
    CUrlStore store;
    store.TakeLoadProblems();
    store.Append("kept", "http://kept/");
    const CString listPath = store.GetListPath();
    for (const char* path : {"foreign.qvl", "gone/url.qvl"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(store.SwitchList(path));
        EXPECT_EQ(store.GetListPath(), listPath);
        ASSERT_EQ(store.GetCount(), 1);
        EXPECT_EQ(store.GetTitle(1), CString("kept"));
        EXPECT_TRUE(store.HasUnsavedEntries());
        EXPECT_TRUE(store.RefusesSave(CUrlStore::FILE_LIST));
        const std::string problems = store.TakeLoadProblems().str();
        EXPECT_NE(problems.find((m_folder / path).string()), std::string::npos) << problems;
        EXPECT_NE(problems.find("データファイルは切り替えませんでした。"), std::string::npos);
    }
    EXPECT_EQ(RefusalOf([&] { store.Save(CUrlStore::FILE_LIST); }), CStoreRefusal::notSavedOver);
    EXPECT_EQ(readFile("url.qvl"), spoilt);

    EXPECT_TRUE(store.SwitchList("new.qvl"));
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_FALSE(store.HasUnsavedEntries());
    EXPECT_FALSE(store.RefusesSave(CUrlStore::FILE_LIST));
    EXPECT_EQ(readFile("new.qvl"), listFile({}));
}

TEST_F(UrlStoreSafetyTest, FilesThatCannotBeOpenedLeaveDefaultsAndAReport) {
    // A current folder that no longer exists: neither file can be created.
    const fs::path gone = m_folder / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    // Linux lets a process remove its own current folder; relative names can then no longer be
    // created.
    fs::remove(gone);
    CUrlStore store;
    fs::current_path(m_folder);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_TRUE(store.GetBrowser().IsEmpty());
    EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
    const std::string problems = store.TakeLoadProblems().str();
    EXPECT_NE(problems.find("url.ini"), std::string::npos) << problems;
    EXPECT_NE(problems.find("url.qvl"), std::string::npos) << problems;
    EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());
}

TEST_F(UrlStoreSafetyTest, EmptyReadOnlyFilesAreReportedNotRewrittenOverAndOver) {
    for (const char* name : {"url.ini", "url.qvl"}) {
        writeFile(name, "");
        fs::permissions(name, fs::perms::owner_read);
    }
    CUrlStore store;
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
    EXPECT_EQ(fs::file_size("url.ini"), 0u);
    EXPECT_EQ(fs::file_size("url.qvl"), 0u);
    const std::string problems = store.TakeLoadProblems().str();
    EXPECT_NE(problems.find((m_folder / "url.ini").string()), std::string::npos) << problems;
    EXPECT_NE(problems.find((m_folder / "url.qvl").string()), std::string::npos) << problems;
    EXPECT_NE(problems.find("読み取り専用"), std::string::npos) << problems;
}

} // namespace

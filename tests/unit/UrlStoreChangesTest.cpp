// What the store notices of other programs' writes to its files.

#include "os/FileException.h"
#include "store/StoreRefusal.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <functional>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using UrlStoreChangesTest = TempFolderTest;

// One entry, titled A. The same-size change below puts a B for the A in title and host, which
// leaves the length as it is.
const std::string kList = kListFileHeader + "\r\nA\r\nhttp://a.example/\r\n";

// make works on url.qvl in the folder that is current when it is called, so one Change serves in
// any folder.
struct Change {
    const char* name;
    std::function<void()> make;
};

// Counts the opens of path while act runs.
int OpensDuring(const fs::path& path, const std::function<void()>& act) {
    // Non-blocking, so that the read below fails once the queue is empty and ends the loop; a
    // blocking read would wait for ever. The events of act stay queued until then.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
    act();
    int nOpens = 0;
    // The bytes are read in place as inotify_event, so the buffer needs that type's alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            nOpens += (event->mask & IN_OPEN) != 0;
            // Records differ in length: len bytes of name follow the fixed part, and the next
            // record begins after them.
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    return nOpens;
}

// Each change is one that a save must not write over: the save is refused and the file kept
// until the store has read it again. A list written just before it was read is looked at byte
// for byte, one whose last change came well before the read by its times alone, without
// opening it.
TEST_F(UrlStoreChangesTest, EveryKindOfChangeCountsAndTheStoresOwnSaveDoesNot) {
    const auto timeOf = [] { return fs::last_write_time("url.qvl"); };
    const Change changes[] = {
        {"same size, time set back",
         [&] {
             // Taken before the write and put back after it, so that neither the size nor the
             // modification time tells of the change.
             const auto time = timeOf();
             writeFile("url.qvl", kListFileHeader + "\r\nB\r\nhttp://b.example/\r\n");
             fs::last_write_time("url.qvl", time);
         }},
        {"same bytes and time, another inode",
         [&] {
             // Here the contents, the size and the modification time all match what the store
             // read; what differs is which file bears the name.
             const auto time = timeOf();
             replaceByRename("url.qvl", kList);
             fs::last_write_time("url.qvl", time);
         }},
        {"older time only", [&] { fs::last_write_time("url.qvl", timeOf() - 1h); }},
        {"longer", [&] { writeFile("url.qvl", kList + "C\r\nhttp://c.example/\r\n"); }},
    };
    // Runs one change against url.qvl in the current folder, which must hold kList before the
    // store is made. bSettled says whether the file has been left alone long enough for its times
    // to be enough.
    const auto check = [](const Change& change, bool bSettled) {
        SCOPED_TRACE(std::string(change.name) + (bSettled ? ", settled" : ", just written"));
        CUrlStore store;
        // Before any change the store must find its own version: with one open for a file just
        // written, with none for a settled one.
        const int nOpens = OpensDuring(
            "url.qvl", [&] { EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST)); });
        EXPECT_EQ(nOpens, bSettled ? 0 : 1);
        change.make();
        // Kept from after the change, so that the comparison below shows that the refused save
        // left every byte alone.
        const std::string changed = readFile("url.qvl");
        try {
            store.Save(CUrlStore::FILE_LIST);
            ADD_FAILURE() << "the save wrote over the change";
        } catch (const CStoreRefusal& refusal) {
            EXPECT_EQ(refusal.m_reason, CStoreRefusal::otherVersion);
        }
        EXPECT_EQ(readFile("url.qvl"), changed);
        // Reading the file again is what lets the next save through: without it the store would
        // still hold the older version and be refused once more.
        EXPECT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
        store.Save(CUrlStore::FILE_LIST);
        EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
    };
    // Each file is checked straight after it is written, while it still counts as just written.
    for (const Change& change : changes) {
        writeFile("url.qvl", kList);
        check(change, false);
    }
    // For the settled round all the lists are written first, each in a folder of its own, so that
    // a single sleep ages all of them. The names of the changes serve as folder names and so must
    // differ and hold no slash.
    const fs::path top = fs::current_path();
    for (const Change& change : changes) {
        fs::create_directory(change.name);
        writeFile(top / change.name / "url.qvl", kList);
    }
    // The 100 ms take the age of even the last list written clearly past the slack.
    std::this_thread::sleep_for(std::chrono::nanoseconds(CFileSignature::kStampSlackNs) + 100ms);
    for (const Change& change : changes) {
        fs::current_path(top / change.name);
        check(change, true);
    }
    fs::current_path(top);
}

// A load remembers the version it read, whether the list spans many read blocks or ends
// with a 0x1A, and the settings, which are read twice.
TEST_F(UrlStoreChangesTest, WhatALoadReadIsNoChange) {
    // Grown past 9 MiB, for the case of a list that spans many blocks.
    std::string longList = listFile({});
    for (int i = 0; longList.size() < 9 * 1024 * 1024; ++i)
        longList +=
            "Title " + std::to_string(i) + "\r\nhttp://" + std::to_string(i) + ".example/\r\n";
    for (const std::string& list : {kList, longList, kList + "\x1A"}) {
        writeFile("url.qvl", list);
        writeFile("url.ini", "[Browser]\r\n\r\n[HOME PAGE]\r\nhttp://h.example/\r\n");
        CUrlStore store;
        // The list is read once more on request, so that the version remembered must be that of
        // the latest load.
        store.Reload(CUrlStore::FILE_LIST);
        for (const auto file : {CUrlStore::FILE_LIST, CUrlStore::FILE_SETTINGS})
            EXPECT_FALSE(store.ReloadIfChanged(file)) << list.size() << " " << file;
    }
}

// Some 6 MB: written in several blocks, and given to the disk in steps before the sync.
TEST_F(UrlStoreChangesTest, ALongListIsSavedWholeAndItsOwnSaveIsNoChange) {
    // No list is in the folder yet, so the saved file must be the empty list's bytes followed by
    // just the entries appended here.
    CUrlStore store;
    std::string bytes = listFile({});
    for (int i = 0; i < 80000; ++i) {
        const std::string title = "項目 " + std::to_string(i) + " のタイトル";
        const std::string url = "https://example.com/long/list/entry-" + std::to_string(i);
        store.Append(CString(title), CString(url));
        bytes += title + "\r\n" + url + "\r\n";
    }
    store.Save(CUrlStore::FILE_LIST);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print megabytes of text on a failure.
    EXPECT_TRUE(readFile("url.qvl") == bytes);
    EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
}

TEST_F(UrlStoreChangesTest, AListMissingDuringADeleteThenRenameIsWaitedFor) {
    writeFile("url.qvl", kList);
    CUrlStore store;
    const std::string arriving = kList + "B\r\nhttp://b.example/\r\n";
    fs::remove("url.qvl");
    // The list comes back 300 ms after the thread starts, well within the second or more that the
    // store waits for a missing one, as the next test shows.
    std::thread tool([&] {
        std::this_thread::sleep_for(300ms);
        replaceByRename("url.qvl", arriving);
    });
    // An EXPECT, not an ASSERT: returning here would destroy a thread not yet joined, which ends
    // the whole process.
    EXPECT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
    tool.join();
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_EQ(readFile("url.qvl"), arriving);
}

TEST_F(UrlStoreChangesTest, AListGoneForGoodIsNoChangeAndTheListStays) {
    writeFile("url.qvl", kList);
    CUrlStore store;
    fs::remove("url.qvl");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
    // The lower bound shows that the store waited before it gave the list up; a steady clock is
    // not moved by a change of the system's time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_FALSE(fs::exists("url.qvl"));
}

TEST_F(UrlStoreChangesTest, AFileThatBecameForeignKeepsTheStoreAndIsToldOnce) {
    writeFile("url.ini", "[Browser]\r\n/usr/bin/true\r\n\r\n[HOME PAGE]\r\nhttp://home/\r\n");
    writeFile("url.qvl", kList);
    CUrlStore store;
    for (const char* file : {"url.qvl", "url.ini"}) {
        SCOPED_TRACE(file);
        replaceByRename(file, "not ours\r\n");
        const auto selector =
            fs::path(file) == "url.ini" ? CUrlStore::FILE_SETTINGS : CUrlStore::FILE_LIST;
        // True although nothing of the new file is taken over: the change was noticed, and the
        // problem it left is fetched below. The second call finds the same foreign file and must
        // stay silent.
        EXPECT_TRUE(store.ReloadIfChanged(selector));
        EXPECT_FALSE(store.TakeLoadProblems().IsEmpty());
        EXPECT_FALSE(store.ReloadIfChanged(selector));
        EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());
        EXPECT_EQ(readFile(file), "not ours\r\n");
    }
    // Checked after both files have turned foreign: the entry, the browser and the home page are
    // still those of the first load.
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetBrowser(), "/usr/bin/true");
    EXPECT_EQ(store.GetHomePage(), "http://home/");
}

// A pipe or a folder put in the list's place cannot be read: told once, and never saved over.
TEST_F(UrlStoreChangesTest, AListThatCannotBeReadIsToldOnceAndNotSavedOver) {
    for (const bool bPipe : {true, false}) {
        SCOPED_TRACE(bPipe ? "pipe" : "folder");
        writeFile("url.qvl", kList);
        CUrlStore store;
        fs::remove("url.qvl");
        // Opening a pipe for reading normally blocks until a writer comes, and none does here, so
        // a store that simply opened it would hang the test.
        if (bPipe)
            ASSERT_EQ(mkfifo("url.qvl", 0600), 0);
        else
            fs::create_directory("url.qvl");
        EXPECT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
        EXPECT_FALSE(store.TakeLoadProblems().IsEmpty());
        EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
        EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());
        EXPECT_EQ(store.GetCount(), 1);
        EXPECT_THROW(store.Save(CUrlStore::FILE_LIST), CFileException);
        // For the pipe this shows that the failed save put no regular file in its place.
        EXPECT_EQ(fs::is_fifo("url.qvl"), bPipe);
        // Clears the name for the next round, which writes a regular file there; remove takes a
        // folder too, as long as it is empty.
        fs::remove("url.qvl");
    }
}

TEST_F(UrlStoreChangesTest, ChangedSettingsAreReadAgainAndTheListStays) {
    writeFile("url.qvl", kList);
    CUrlStore store;
    replaceByRename("url.ini", "[HOME PAGE]\r\nhttp://new-home/\r\n");
    EXPECT_TRUE(store.ReloadIfChanged(CUrlStore::FILE_SETTINGS));
    EXPECT_EQ(store.GetHomePage(), "http://new-home/");
    EXPECT_EQ(store.GetCount(), 1);
    // The two files are followed apart: reading the settings again must not make the untouched
    // list look changed.
    EXPECT_FALSE(store.ReloadIfChanged(CUrlStore::FILE_LIST));
}

} // namespace

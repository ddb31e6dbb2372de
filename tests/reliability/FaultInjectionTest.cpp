#include "ChildProcess.h"
#include "FailureCode.h"
#include "StoreFolderTest.h"
#include "os/FileException.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using FaultInjectionTest = StoreFolderTest;
using Cause = CFileException::Cause;
namespace fs = std::filesystem;

// The store child under strace, which makes one system call fail from the `when`-th call
// on (strace's syntax: "3" is the third call alone, "3+" the third and every later one).
int SaveTwiceFailing(const fs::path& folder, const std::string& file, const std::string& call,
                     const std::string& error, const std::string& when) {
    return ChildProcess::Run({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                              "inject=" + call + ":error=" + error + ":when=" + when,
                              QM_STORE_CHILD, file, "2"},
                             folder);
}

TEST_F(FaultInjectionTest, AFailedWriteSyncOrRenameKeepsTheLastSavedFile) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer runtime makes write calls of its own, which would be failed "
                    "and counted";
#endif
    if (ChildProcess::Run({"strace", "-qq", "-o", "/dev/null", "true"}, m_folder) != 0)
        GTEST_SKIP() << "strace is missing or may not trace here";
    struct Case {
        const char* file;
        const char* call;
        const char* error;
        const char* when;
        int failedSave; // the first save that fails, 1 or 2; 0 when none does
        Cause cause;
        int generationOnDisk;
    };
    // The child saves generation 1, then 2, over generation 0. A list save makes two writes
    // (its 1.2 MB in blocks of a megabyte), a settings save one; each makes two fsyncs, the new
    // file's and, after the rename, its folder's.
    const Case cases[] = {
        {"list", "write", "ENOSPC", "1", 1, CFileException::diskFull, 2},
        {"list", "write", "EIO", "2", 1, CFileException::hardIO, 2},
        {"list", "write", "ENOSPC", "1+", 1, CFileException::diskFull, 0},
        {"settings", "write", "EDQUOT", "2", 2, CFileException::diskFull, 1},
        {"list", "fsync", "EIO", "1", 1, CFileException::hardIO, 2},
        {"settings", "fsync", "EIO", "3+", 2, CFileException::hardIO, 1},
        // The new file is in place, but not known to be on disk: told all the same.
        {"settings", "fsync", "EIO", "4", 2, CFileException::hardIO, 2},
        {"list", "renameat2", "EIO", "2", 2, CFileException::hardIO, 1},
        {"settings", "renameat2", "ENOSPC", "1", 1, CFileException::diskFull, 2},
        {"list", "renameat2", "EACCES", "1+", 1, CFileException::accessDenied, 0},
        // A file system that refuses the rename's flags: both saves rename plainly.
        {"list", "renameat2", "EINVAL", "1+", 0, CFileException::none, 2},
    };
    int reported = 0;
    for (const Case& c : cases) {
        PutGeneration(0);
        const std::string label =
            std::string(c.file) + ", " + c.call + " fails with " + c.error + " at call " + c.when;
        const int result = SaveTwiceFailing(m_folder, c.file, c.call, c.error, c.when);
        reported += result == 10 * c.failedSave + c.cause;
        EXPECT_EQ(result, 10 * c.failedSave + c.cause) << label;
        if (c.file == std::string("list"))
            EXPECT_TRUE(readFile("url.qvl") == generation::ListBytes(c.generationOnDisk)) << label;
        else
            EXPECT_TRUE(readFile("url.ini") == generation::SettingsBytes(c.generationOnDisk))
                << label;
        EXPECT_TRUE(OtherFiles().empty()) << label << testing::PrintToString(OtherFiles());
    }
    std::printf("figure: injected write, fsync and rename failures: %d of %zu ended as expected\n",
                reported, std::size(cases));
}

// A read error in the middle of loading leaves a file that was not read whole: the save
// that follows (a quick add, a settings change) must not replace it with what was read.
TEST_F(FaultInjectionTest, AReadErrorWhileLoadingKeepsTheFileFromBeingSavedOver) {
    if (ChildProcess::Run({"strace", "-qq", "-o", "/dev/null", "true"}, m_folder) != 0)
        GTEST_SKIP() << "strace is missing or may not trace here";
    // The list of generation 2 is 1.1 MB: its second read is in the middle of the file.
    for (const char* file : {"list", "settings"}) {
        SCOPED_TRACE(file);
        writeFile("url.qvl", generation::ListBytes(2));
        writeFile("url.ini", generation::SettingsBytes(2));
        const std::string name = file == std::string("list") ? "url.qvl" : "url.ini";
        // -P counts only the reads of that one file. LeakSanitizer cannot work under a
        // tracer; the sanitized build finds leaks in the untraced tests.
        const int result =
            ChildProcess::Run({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                               "/dev/null", "-P", (m_folder / name).string(), "-e", "trace=read",
                               "-e", "inject=read:error=EIO:when=2", QM_STORE_CHILD, file, "1"},
                              m_folder);
        EXPECT_EQ(result, 10 + FailureCode(CStoreRefusal::notSavedOver));
        EXPECT_TRUE(readFile("url.qvl") == generation::ListBytes(2));
        EXPECT_TRUE(readFile("url.ini") == generation::SettingsBytes(2));
    }
}

// The rename is held up for a second and a half, once the save has checked the list and
// written its new file; meanwhile another program renames its own list over the file. The
// save must not replace that list: it is not the file the save checked.
TEST_F(FaultInjectionTest, AListReplacedWhileTheRenameWaitsIsKept) {
    if (ChildProcess::Run({"strace", "-qq", "-o", "/dev/null", "true"}, m_folder) != 0)
        GTEST_SKIP() << "strace is missing or may not trace here";
    PutGeneration(0);
    fs::permissions("url.qvl", fs::perms(0644));
    ChildProcess child({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                        "/dev/null", "-e", "trace=renameat,renameat2", "-e",
                        "inject=renameat,renameat2:delay_enter=1500000:when=1", QM_STORE_CHILD,
                        "list", "1"},
                       m_folder);
    // The new file is whole and has the list's mode: the save is past its checks.
    const auto renameWaits = [&] {
        for (const std::string& name : OtherFiles()) {
            std::error_code error;
            if (fs::file_size(m_folder / name, error) == generation::ListBytes(1).size() &&
                fs::status(m_folder / name, error).permissions() == fs::perms(0644))
                return true;
        }
        return false;
    };
    for (int waited = 0; !renameWaits() && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(renameWaits()) << testing::PrintToString(OtherFiles());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    writeFile("incoming", generation::ListBytes(2));
    fs::rename("incoming", "url.qvl");

    const int result = child.Wait();
    const bool bKept = readFile("url.qvl") == generation::ListBytes(2);
    EXPECT_EQ(result, 10 + FailureCode(CFileException::changedOnDisk));
    EXPECT_TRUE(bKept);
    EXPECT_TRUE(OtherFiles().empty()) << testing::PrintToString(OtherFiles());
    std::printf("figure: a list renamed over the file while the save's rename waited: %s, the "
                "save %s\n",
                bKept ? "kept" : "LOST", result == 0 ? "reported as done" : "refused");
}

} // namespace

#include "os/ReplaceFile.h"
#include "os/FileException.h"
#include "tests/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

using ReplaceFileTest = TempFolderTest;
namespace fs = std::filesystem;

int FileCount(const fs::path& folder) {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void Replace(const char* path, const char* text) {
    CReplaceFile file(path);
    file.WriteString(text);
    file.Commit();
}

TEST_F(ReplaceFileTest, ReplacesContentAndKeepsTheMode) {
    writeFile("list.qvl", "old\r\n");
    fs::permissions("list.qvl",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Replace("list.qvl", "new\n");
    EXPECT_EQ(readFile("list.qvl"), "new\r\n");
    EXPECT_EQ(fs::status("list.qvl").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(m_folder), 1);
}

TEST_F(ReplaceFileTest, CreatesAMissingFileWithTheUsualMode) {
    const mode_t mask = umask(022);
    Replace("new.qvl", "x\n");
    umask(mask);
    EXPECT_EQ(readFile("new.qvl"), "x\r\n");
    EXPECT_EQ(fs::status("new.qvl").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read |
                                                       fs::perms::others_read);
}

TEST_F(ReplaceFileTest, ReplacesTheFileBehindASymbolicLink) {
    writeFile("real.qvl", "old\r\n");
    fs::create_symlink("real.qvl", "link.qvl");
    Replace("link.qvl", "new\n");
    EXPECT_TRUE(fs::is_symlink("link.qvl"));
    EXPECT_EQ(readFile("real.qvl"), "new\r\n");
}

TEST_F(ReplaceFileTest, WithoutCommitTheOldFileStaysAndNothingIsLeftBehind) {
    writeFile("list.qvl", "old\r\n");
    {
        CReplaceFile file("list.qvl");
        file.WriteString(CString(std::string(200000, 'x')));
    }
    EXPECT_EQ(readFile("list.qvl"), "old\r\n");
    EXPECT_EQ(FileCount(m_folder), 1);
}

TEST_F(ReplaceFileTest, RefusesAFileItsOwnerMayNotWrite) {
    writeFile("list.qvl", "old\r\n");
    fs::permissions("list.qvl", fs::perms::owner_read | fs::perms::group_read);
    try {
        Replace("list.qvl", "new\n");
        FAIL() << "a read-only file must be refused";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::readOnly);
    }
    EXPECT_EQ(readFile("list.qvl"), "old\r\n");
    EXPECT_EQ(fs::status("list.qvl").permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(FileCount(m_folder), 1);
}

std::optional<CFileException::Cause> RefusalOf(const char* path) {
    try {
        Replace(path, "new\n");
    } catch (const CFileException& error) {
        return error.m_cause;
    }
    return std::nullopt;
}

TEST_F(ReplaceFileTest, RefusesWhatIsNotARegularFileAndLinksToNothing) {
    ASSERT_EQ(mkfifo("pipe.qvl", 0666), 0);
    fs::create_directory("folder.qvl");
    fs::create_symlink("/dev/null", "device.qvl");
    fs::create_symlink("absent.qvl", "dangling.qvl");
    fs::create_symlink("dangling.qvl", "chain.qvl");
    fs::create_symlink("missing/list.qvl", "no-folder.qvl");
    const auto before = fs::last_write_time(m_folder);
    EXPECT_EQ(RefusalOf("pipe.qvl"), CFileException::notRegularFile);
    EXPECT_EQ(RefusalOf("folder.qvl"), CFileException::notRegularFile);
    EXPECT_EQ(RefusalOf("device.qvl"), CFileException::notRegularFile);
    EXPECT_EQ(RefusalOf("dangling.qvl"), CFileException::danglingLink);
    EXPECT_EQ(RefusalOf("chain.qvl"), CFileException::danglingLink);
    EXPECT_EQ(RefusalOf("no-folder.qvl"), CFileException::danglingLink);
    EXPECT_EQ(FileCount(m_folder), 6);
    EXPECT_EQ(fs::last_write_time(m_folder), before);
}

// Root follows only root's links, anyone else only their own: the link's owner chose where
// the save goes.
TEST_F(ReplaceFileTest, RefusesALinkThatAnotherUserOwns) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user takes root";
    writeFile("victim.qvl", "old\r\n");
    fs::create_symlink("victim.qvl", "link.qvl");
    ASSERT_EQ(lchown("link.qvl", 65534, 65534), 0);
    EXPECT_EQ(RefusalOf("link.qvl"), CFileException::foreignLink);
    EXPECT_EQ(readFile("victim.qvl"), "old\r\n");
    EXPECT_EQ(FileCount(m_folder), 2);
}

// What another program does at the moments a save leaves open, for one test.
class TestSeam {
public:
    TestSeam() = default;
    ~TestSeam() { CReplaceFile::s_testSeam = {}; }
    TestSeam(const TestSeam&) = delete;
    TestSeam& operator=(const TestSeam&) = delete;
    CReplaceFile::Seam* operator->() { return &CReplaceFile::s_testSeam; }
};

// Another user who knows the next name of a save's new file makes it first, writable by
// anyone: the save takes another name and never writes into theirs.
TEST_F(ReplaceFileTest, ANameAnotherUserMadeFirstIsNeverWrittenInto) {
    writeFile("list.qvl", "old\r\n");
    TestSeam seam;
    const std::uint64_t randoms[] = {0x5eed, 0xf1e1d};
    size_t next = 0;
    seam->random = [&] { return randoms[std::min(next++, std::size(randoms) - 1)]; };
    const std::string name = "list.qvl." + std::to_string(getpid()) + "-";
    const std::string squatted = name + "0000000000005eed.tmp";
    writeFile(squatted, "theirs\n");
    ASSERT_EQ(chmod(squatted.c_str(), 0666), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    }
    {
        CReplaceFile file("list.qvl");
        file.WriteString("new\n");
        EXPECT_TRUE(fs::exists(name + "00000000000f1e1d.tmp"));
        file.Commit();
    }
    EXPECT_EQ(readFile(squatted), "theirs\n");
    EXPECT_EQ(readFile("list.qvl"), "new\r\n");
    EXPECT_EQ(FileCount(m_folder), 2);
}

// The new file is its owner's alone while it is written, whatever mode the old one had.
TEST_F(ReplaceFileTest, TheNewFileIsReadableByNoOneElseUntilItIsComplete) {
    writeFile("list.qvl", "old\r\n");
    fs::permissions("list.qvl", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    CReplaceFile file("list.qvl");
    file.WriteString("new\n");
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        if (entry.path().filename() != "list.qvl") {
            EXPECT_EQ(entry.symlink_status().permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    file.Commit();
    EXPECT_EQ(fs::status("list.qvl").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read |
                                                        fs::perms::others_read);
}

// What stands under a name: a regular file's content, else "link", "pipe", "folder" or "none".
std::string Describe(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    if (!fs::exists(status))
        return "none";
    if (!fs::is_regular_file(status))
        return fs::is_symlink(status) ? "link" : fs::is_fifo(status) ? "pipe" : "folder";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Between the look at the name and the open of the file, another program puts a link to
// another file, a pipe or a folder under the name: the save is refused before its check
// reads anything, and nothing changes.
TEST_F(ReplaceFileTest, OpensOnlyARegularFileUnderTheNameItself) {
    writeFile("victim.qvl", "victim\r\n");
    const std::function<void()> swaps[] = {
        [] { fs::create_symlink("victim.qvl", "list.qvl"); },
        [] { mkfifo("list.qvl", 0666); },
        [] { fs::create_directory("list.qvl"); },
    };
    for (const auto& swap : swaps) {
        fs::remove("list.qvl");
        writeFile("list.qvl", "old\r\n");
        std::string swapped;
        TestSeam seam;
        seam->beforeOpen = [&] {
            fs::remove("list.qvl");
            swap();
            swapped = Describe("list.qvl");
        };
        bool bChecked = false;
        try {
            CReplaceFile file("list.qvl", [&](CStdioFile*) { bChecked = true; });
            file.WriteString("new\n");
            file.Commit();
            ADD_FAILURE() << "a save over " << swapped << " went through";
        } catch (const CFileException&) {
        }
        EXPECT_FALSE(bChecked) << swapped;
        EXPECT_EQ(Describe("list.qvl"), swapped);
        EXPECT_EQ(readFile("victim.qvl"), "victim\r\n");
        EXPECT_EQ(FileCount(m_folder), 2);
    }
}

// Writes bytes over the start of the file, once the clock has passed the file's last change:
// a file system that stamps changes by a coarse clock gives a write in the same tick the same
// times.
void WriteInPlace(const char* path, const std::string& bytes) {
    struct stat before;
    ASSERT_EQ(stat(path, &before), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (timespec now{}; std::chrono::steady_clock::now() < until;) {
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (std::tie(now.tv_sec, now.tv_nsec) >
            std::tie(before.st_ctim.tv_sec, before.st_ctim.tv_nsec))
            break;
    }
    const int fd = open(path, O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// Between the check and the rename, another program puts another file or a link under the
// name, removes it or writes it in place, also leaving its size as it was: the save is
// refused, and neither what stands there now nor the file a link points at changes. The names
// are looked at again as the new file takes the name, so a swap after that look is refused too.
TEST_F(ReplaceFileTest, ReplacesOnlyTheFileThatWasChecked) {
    writeFile("victim.qvl", "victim\r\n");
    const std::function<void()> swaps[] = {
        [] { writeFile("decoy", "decoy\r\n"), fs::rename("decoy", "list.qvl"); },
        [] { fs::create_symlink("victim.qvl", "decoy"), fs::rename("decoy", "list.qvl"); },
        [] { fs::remove("list.qvl"); },
        [] { writeFile("list.qvl", "changed\r\n"); },
        [] { WriteInPlace("list.qvl", "odd\r\n"); },
    };
    for (const bool bAtRename : {false, true}) {
        for (const auto& swap : swaps) {
            if (bAtRename && &swap >= &swaps[3])
                continue; // written in place after the look: the writer's own race
            fs::remove("list.qvl");
            writeFile("list.qvl", "old\r\n");
            std::string swapped;
            const auto swapNow = [&] {
                swap();
                swapped = Describe("list.qvl");
            };
            TestSeam seam;
            if (bAtRename)
                seam->beforeRename = swapNow;
            try {
                CReplaceFile file("list.qvl");
                file.WriteString("new\n");
                if (!bAtRename)
                    swapNow();
                file.Commit();
                ADD_FAILURE() << "a save over " << swapped << " went through";
            } catch (const CFileException& error) {
                EXPECT_EQ(error.m_cause, CFileException::changedOnDisk);
            }
            EXPECT_EQ(Describe("list.qvl"), swapped);
            EXPECT_EQ(readFile("victim.qvl"), "victim\r\n");
            EXPECT_EQ(FileCount(m_folder), swapped == "none" ? 1 : 2);
        }
    }
}

// A save gives the new content to this name; the file's other names keep the old one.
TEST_F(ReplaceFileTest, AFileWithOtherNamesIsReplacedUnderThisNameOnly) {
    writeFile("list.qvl", "old\r\n");
    fs::create_hard_link("list.qvl", "other.qvl");
    Replace("list.qvl", "new\n");
    EXPECT_EQ(readFile("list.qvl"), "new\r\n");
    EXPECT_EQ(readFile("other.qvl"), "old\r\n");
}

std::string Attribute(const char* path, const char* name) {
    char value[256];
    const ssize_t size = getxattr(path, name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<size_t>(size));
}

// What a save must keep of a file, besides its content.
std::string Kept(const char* path) {
    struct stat status;
    stat(path, &status);
    return "owner " + std::to_string(status.st_uid) + " group " + std::to_string(status.st_gid) +
           " mode " + std::to_string(status.st_mode & 07777) + " note " +
           Attribute(path, "user.note") + " acl " + Attribute(path, "system.posix_acl_access");
}

// Root saving someone else's file gives it back to them as it was.
TEST_F(ReplaceFileTest, RootKeepsTheOwnerGroupAndExtendedAttributesOfAnotherUsersFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "saving another user's file takes root";
    writeFile("list.qvl", "old\r\n");
    fs::permissions("list.qvl", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(chown("list.qvl", 65534, 65534), 0);
    if (setxattr("list.qvl", "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
    const std::string before = Kept("list.qvl");
    Replace("list.qvl", "new\n");
    EXPECT_EQ(Kept("list.qvl"), before);
}

// Anyone but root may give a file only a group of their own. Where the old file's group cannot
// be kept, its permissions would go to the new file's group, another one: there are none.
TEST_F(ReplaceFileTest, AUserWhoCannotKeepTheGroupGivesTheGroupNoAccess) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file whose group its owner is not in takes root to make";
    fs::permissions(m_folder, fs::perms::all);
    constexpr uid_t kUser = 65534;
    struct Case {
        gid_t group;
        mode_t mode;
    };
    const Case cases[] = {{kUser, 0660}, {0, 0600}};
    for (const Case& c : cases) {
        writeFile("list.qvl", "old\r\n");
        ASSERT_EQ(chown("list.qvl", kUser, c.group), 0);
        ASSERT_EQ(chmod("list.qvl", 0660), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kUser) != 0 || setuid(kUser) != 0)
                _exit(2);
            try {
                Replace("list.qvl", "new\n");
            } catch (const CFileException&) {
                _exit(1);
            }
            _exit(0);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "group " << c.group;
        struct stat saved;
        ASSERT_EQ(stat("list.qvl", &saved), 0);
        EXPECT_EQ(readFile("list.qvl"), "new\r\n");
        EXPECT_EQ(saved.st_mode & 07777, c.mode) << "group " << c.group;
    }
}

TEST_F(ReplaceFileTest, KeepsTheAccessControlList) {
    writeFile("list.qvl", "old\r\n");
    if (std::system("setfacl -m u:65534:r,g:65534:rw list.qvl 2>/dev/null") != 0)
        GTEST_SKIP() << "setfacl is missing or ACLs are off here";
    const std::string before = Kept("list.qvl");
    ASSERT_NE(Attribute("list.qvl", "system.posix_acl_access"), "(none)");
    Replace("list.qvl", "new\n");
    EXPECT_EQ(Kept("list.qvl"), before);
}

} // namespace

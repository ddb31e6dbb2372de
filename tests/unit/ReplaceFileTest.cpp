#include "platform/ReplaceFile.h"
#include "TempFolder.h"

#include <sys/stat.h>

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
    WriteBytes("list.qvl", "old\r\n");
    fs::permissions("list.qvl",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Replace("list.qvl", "new\n");
    EXPECT_EQ(ReadBytes("list.qvl"), "new\r\n");
    EXPECT_EQ(fs::status("list.qvl").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(m_folder), 1);
}

TEST_F(ReplaceFileTest, CreatesAMissingFileWithTheUsualMode) {
    const mode_t mask = umask(022);
    Replace("new.qvl", "x\n");
    umask(mask);
    EXPECT_EQ(ReadBytes("new.qvl"), "x\r\n");
    EXPECT_EQ(fs::status("new.qvl").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read |
                                                       fs::perms::others_read);
}

TEST_F(ReplaceFileTest, ReplacesTheFileBehindASymbolicLink) {
    WriteBytes("real.qvl", "old\r\n");
    fs::create_symlink("real.qvl", "link.qvl");
    Replace("link.qvl", "new\n");
    EXPECT_TRUE(fs::is_symlink("link.qvl"));
    EXPECT_EQ(ReadBytes("real.qvl"), "new\r\n");
}

TEST_F(ReplaceFileTest, WithoutCommitTheOldFileStaysAndNothingIsLeftBehind) {
    WriteBytes("list.qvl", "old\r\n");
    {
        CReplaceFile file("list.qvl");
        file.WriteString(CString(std::string(200000, 'x')));
    }
    EXPECT_EQ(ReadBytes("list.qvl"), "old\r\n");
    EXPECT_EQ(FileCount(m_folder), 1);
}

TEST_F(ReplaceFileTest, RefusesAFileItsOwnerMayNotWrite) {
    WriteBytes("list.qvl", "old\r\n");
    fs::permissions("list.qvl", fs::perms::owner_read | fs::perms::group_read);
    try {
        Replace("list.qvl", "new\n");
        FAIL() << "a read-only file must be refused";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::readOnly);
    }
    EXPECT_EQ(ReadBytes("list.qvl"), "old\r\n");
    EXPECT_EQ(fs::status("list.qvl").permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(FileCount(m_folder), 1);
}

TEST_F(ReplaceFileTest, RefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkfifo("pipe.qvl", 0666), 0);
    EXPECT_THROW(Replace("pipe.qvl", "x\n"), CFileException);
    EXPECT_TRUE(fs::is_fifo("pipe.qvl"));
    EXPECT_EQ(FileCount(m_folder), 1);
}

} // namespace

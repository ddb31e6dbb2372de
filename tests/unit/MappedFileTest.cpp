/*
 * Checks what a reader of a mapped file sees when the file is cut or rewritten under it. Map opens
 * and maps a file, and the tests pass the resulting pointer to MappedBytesLost and
 * CopyMappedIntoMemory. The shared pointer has to live as long as the views into it.
 */
#include "os/MappedFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using MappedFileTest = TempFolderTest;
namespace fs = std::filesystem;

constexpr size_t kBytes = 5 * 1024 * 1024 + 123;

// Marks every 4093 bytes, just short of a 4096-byte page, shift from page to page. 'a' yields only
// 'a' to 'h' and 'k' only 'k' to 'r', so old and new contents agree nowhere, nor with zeros.
std::string Pattern(char first) {
    std::string bytes(kBytes, first);
    for (size_t i = 0; i < bytes.size(); i += 4093)
        bytes[i] = static_cast<char>(first + 1 + i % 7);
    return bytes;
}

std::shared_ptr<const char[]> Map(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::shared_ptr<const char[]> mapped = MapFile(fd, static_cast<size_t>(fs::file_size(path)));
    ::close(fd); // the mapping keeps the file
    return mapped;
}

TEST_F(MappedFileTest, BytesCutFromTheFileByAnotherProgramReadAsZeros) {
    writeFile("f.txt", Pattern('a'));
    const std::shared_ptr<const char[]> mapped = Map("f.txt");
    ASSERT_TRUE(mapped);
    const std::string_view bytes(mapped.get(), kBytes);
    EXPECT_EQ(bytes, Pattern('a'));
    EXPECT_FALSE(MappedBytesLost(mapped.get()));

    fs::resize_file("f.txt", kBytes / 2); // as "> f.txt" or an editor writing in place would
    EXPECT_EQ(bytes.substr(0, kBytes / 3), Pattern('a').substr(0, kBytes / 3));
    // Starts a page past the cut, beyond the page where the file now ends. Touching such pages
    // normally raises SIGBUS on Linux.
    EXPECT_EQ(bytes.find_first_not_of('\0', kBytes / 2 + 4096), std::string_view::npos);
    EXPECT_TRUE(MappedBytesLost(mapped.get()));
}

TEST_F(MappedFileTest, BytesCopiedIntoMemoryStayAsTheyWereWhenTheFileChanges) {
    writeFile("f.txt", Pattern('a'));
    const std::shared_ptr<const char[]> mapped = Map("f.txt");
    ASSERT_TRUE(mapped);
    CopyMappedIntoMemory(mapped.get());
    // Read on meanwhile: the bytes are the same from the file's pages or from the copy.
    const std::string_view bytes(mapped.get(), kBytes);
    // The copy may still be under way; the deadline turns one that never ends into a failure
    // below.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         FileMapped("f.txt") && std::chrono::steady_clock::now() < deadline;)
        EXPECT_EQ(bytes, Pattern('a'));
    ASSERT_FALSE(FileMapped("f.txt"));

    writeFile("f.txt", Pattern('k'));
    fs::resize_file("f.txt", 10);
    EXPECT_EQ(bytes, Pattern('a'));
    EXPECT_FALSE(MappedBytesLost(mapped.get()));
}

TEST_F(MappedFileTest, AnEmptyFileIsNotMapped) {
    writeFile("f.txt", "");
    EXPECT_FALSE(Map("f.txt"));
}

} // namespace

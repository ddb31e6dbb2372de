// A look at a file trusts its times only where they can tell.
#include "os/FileSignature.h"
#include "tests/TempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FileSignatureTest = TempFolderTest;

// Another program's write in place that the clock stamped as it had stamped the version read:
// only the bytes tell them apart, unless that version's change lies well before its read.
TEST_F(FileSignatureTest, AVersionReadSoonAfterItsLastChangeIsReadAgain) {
    writeFile("file", "AAAA");
    const int fd = ::open("file", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const CFileSignature read = CFileSignature::OfOpenFile(fd);
    ::close(fd);
    const auto time = fs::last_write_time("file");
    writeFile("file", "BBBB");
    fs::last_write_time("file", time);
    CFileSignature known = CFileSignature::OfPathUnread("file");
    known.m_hash = read.m_hash;

    constexpr std::int64_t kMs = 1'000'000;
    const std::int64_t changed = known.m_ctimeNs;
    const struct {
        const char* label;
        std::int64_t readFromNs;
        bool bTrusted;
    } cases[] = {
        {"read just after the change", changed + kMs, false},
        {"read at the slack's end", changed + CFileSignature::kStampSlackNs, false},
        {"read before the change (a clock behind the file's)", changed - 1000 * kMs, false},
        {"bytes not read from the file", 0, false},
        {"read well after the change", changed + CFileSignature::kStampSlackNs + kMs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        known.m_readFromNs = c.readFromNs;
        EXPECT_EQ(CFileSignature::OfPath("file", known) == known, c.bTrusted);
    }
}

std::uint64_t HashInPieces(const std::string& bytes, const std::vector<size_t>& pieces) {
    CContentHash hash;
    size_t at = 0;
    for (size_t piece = 0; at < bytes.size(); ++piece) {
        const size_t n = std::min(pieces[piece % pieces.size()], bytes.size() - at);
        hash.Add(bytes.data() + at, n);
        at += n;
    }
    return hash.Value();
}

// A long file is hashed a megabyte at a time on several threads when its bytes come at once:
// the value is the same however they come, and tells any byte's change.
TEST(ContentHashTest, AFilesHashIsTheSameHoweverItsBytesComeAndTellsEachChange) {
    std::string bytes(13 * 1024 * 1024 + 5, 'q');
    for (size_t i = 0; i < bytes.size(); i += 997)
        bytes[i] = static_cast<char>(i % 251);
    const std::uint64_t whole = HashInPieces(bytes, {bytes.size()});
    EXPECT_EQ(HashInPieces(bytes, {1024 * 1024}), whole);
    EXPECT_EQ(HashInPieces(bytes, {65'536}), whole);
    EXPECT_EQ(HashInPieces(bytes, {3, 5 * 1024 * 1024 + 1, 777'777}), whole);
    for (const size_t at :
         {size_t{0}, size_t{1024 * 1024 - 1}, size_t{1024 * 1024}, bytes.size() - 1}) {
        std::string changed = bytes;
        ++changed[at];
        EXPECT_NE(HashInPieces(changed, {changed.size()}), whole) << at;
    }
    EXPECT_NE(HashInPieces(bytes.substr(0, bytes.size() - 1), {bytes.size()}), whole);
}

} // namespace

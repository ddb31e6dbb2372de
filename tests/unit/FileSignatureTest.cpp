// A look at a file trusts its times only where they can tell.
#include "platform/FileSignature.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace {

namespace fs = std::filesystem;
using FileSignatureTest = TempFolderTest;

// Another program's write in place that the clock stamped as it had stamped the version read:
// only the bytes tell them apart, unless that version's change lies well before its read.
TEST_F(FileSignatureTest, AVersionReadSoonAfterItsLastChangeIsReadAgain) {
    WriteBytes("file", "AAAA");
    const int fd = ::open("file", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const CFileSignature read = CFileSignature::OfOpenFile(fd);
    ::close(fd);
    const auto time = fs::last_write_time("file");
    WriteBytes("file", "BBBB");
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

} // namespace

// Writing in text mode: line feeds written as CR LF, a long list's lines put together on
// several threads, a megabyte written at a time.
#include "os/StdioFile.h"

#include "os/ParallelLines.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Written a megabyte at a time, a file's pages are cached in large pieces, which its sync and
// its removal handle at a fraction of the cost of 64 KiB writes.
constexpr size_t kBufferSize = 1024 * 1024;
// Every few megabytes written, the disk is given them at once, while the rest is still being
// put together: a sync then waits for the last of them only.
constexpr size_t kWritebackStep = 4 * 1024 * 1024;
// Lines put together for writing at a time: some 12 MB of a list, twice over in memory.
constexpr size_t kLinesPerRound = 256 * 1024;

} // namespace

void CStdioFile::WriteString(const CString& text) {
    AppendInTextMode(m_writeBuffer, text.str());
    if (m_writeBuffer.size() >= kBufferSize)
        WriteBuffer();
}

void CStdioFile::WriteBytes(std::string_view bytes) {
    m_writeBuffer += bytes;
    if (m_writeBuffer.size() >= kBufferSize)
        WriteBuffer();
}

// Each round is put together on several threads while this one writes the round before.
void CStdioFile::WriteLines(size_t nLines, const LineAt& lineAt) {
    WriteBuffer();
    const auto round = [&](size_t nFirst) {
        return LinesInParts(nFirst, std::min(kLinesPerRound, nLines - nFirst), lineAt);
    };
    std::vector<std::string> parts = round(0);
    for (size_t nNext = kLinesPerRound;; nNext += kLinesPerRound) {
        std::future<std::vector<std::string>> next;
        if (nNext < nLines)
            next = std::async(std::launch::async, round, nNext);
        for (const std::string& part : parts)
            WriteOut(part);
        if (!next.valid())
            return;
        parts = next.get();
    }
}

void CStdioFile::WriteBuffer() {
    WriteOut(m_writeBuffer);
    m_writeBuffer.clear();
}

void CStdioFile::WriteOut(std::string_view bytes) {
    if (m_nSizeLimit != UINT64_MAX &&
        static_cast<std::uint64_t>(::lseek(m_fd, 0, SEEK_CUR)) + bytes.size() > m_nSizeLimit)
        ThrowTooLarge();
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t count = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            ThrowLastError();
        written += static_cast<size_t>(count);
    }
    if (m_pWriteHash)
        m_pWriteHash->Add(bytes.data(), bytes.size());
    m_notWrittenBack += bytes.size();
    // Only a head start: the sync that follows reports what fails.
    if (m_notWrittenBack >= kWritebackStep) {
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        m_notWrittenBack = 0;
    }
}

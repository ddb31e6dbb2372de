#include "os/StdioFile.h"

#include "os/FolderEntry.h"
#include "os/MappedFile.h"
#include "os/ParallelLines.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Reading fills one of an eighth of the file, within these bounds: large enough that
// ReadStrings hands its whole lines to several threads at a time, in blocks few enough that
// starting those threads for each costs little (a million entries: 8 blocks, not 23), and
// small beside the file.
constexpr size_t kLeastReadBuffer = 64 * 1024;
constexpr size_t kMostReadBuffer = 16 * 1024 * 1024;
// A file from this size on (a list of some 40,000 entries) is mapped: below it, reading costs
// little.
constexpr std::uint64_t kLeastMapped = 4 * 1024 * 1024;
constexpr char kEndOfFileByte = 0x1A;

int ToOpenFlags(unsigned nOpenFlags) {
    int flags = O_CLOEXEC;
    if (nOpenFlags & CStdioFile::modeReadWrite)
        flags |= O_RDWR;
    else if (nOpenFlags & CStdioFile::modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (nOpenFlags & CStdioFile::modeCreate)
        flags |= (nOpenFlags & CStdioFile::modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
    return flags;
}

// A line that reading put together, in a block of its own among blocks.
std::string_view KeptCopy(CStdioFile::Blocks& blocks, std::string_view line) {
    if (line.empty())
        return {};
    const std::shared_ptr<char[]> copy = std::make_shared_for_overwrite<char[]>(line.size());
    std::copy(line.begin(), line.end(), copy.get());
    blocks.push_back(copy);
    return {copy.get(), line.size()};
}

} // namespace

CStdioFile::CStdioFile() = default;

CStdioFile::~CStdioFile() {
    if (m_fd < 0)
        return;
    try {
        WriteBuffer();
    } catch (const CFileException&) {
    }
    Abort();
}

bool CStdioFile::Open(const CString& path, unsigned nOpenFlags, CFileException* pError) {
    Abort();
    try {
        const CFolderEntry entry(path);
        Attach(entry.Open(ToOpenFlags(nOpenFlags)), entry.Path());
    } catch (const CFileException& error) {
        if (pError)
            *pError = error;
        return false;
    }
    return true;
}

void CStdioFile::Attach(int fd, const CString& path) {
    Abort();
    m_fd = fd;
    m_strFilePath = path;
    m_nSizeLimit = UINT64_MAX;
    m_pReadHash = std::make_unique<CContentHash>();
    m_readFromNs = CFileSignature::ClockNs();
}

bool CStdioFile::ReadString(CString& line) {
    // Most lines lie whole in the buffer before any 0x1A: copied straight from it.
    if (!m_bEndedByControlZ && m_readPos < m_controlZ) {
        const char* start = m_readBuffer.get() + m_readPos;
        const auto* lineFeed =
            static_cast<const char*>(std::memchr(start, '\n', m_controlZ - m_readPos));
        const size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : 0;
        if (lineFeed) {
            m_readPos += length + 1;
            m_bLastLineUnended = false;
            line =
                CString(start, static_cast<int>(length > 0 && start[length - 1] == '\r' ? length - 1
                                                                                        : length));
            return true;
        }
    }
    // Lines gather in a buffer that keeps its capacity; the line itself is one exact copy.
    std::string& text = m_lineBuffer;
    text.clear();
    bool bReadAny = false;
    bool bEnded = false; // by a line feed or a 0x1A
    while (!m_bEndedByControlZ && (m_readPos < m_readEnd || FillBuffer())) {
        const char* start = m_readBuffer.get() + m_readPos;
        const size_t available = m_readEnd - m_readPos;
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
        bReadAny = true;
        if (const auto* end =
                static_cast<const char*>(std::memchr(start, kEndOfFileByte, length))) {
            text.append(start, end);
            m_bEndedByControlZ = bEnded = true;
            m_readPos += static_cast<size_t>(end - start) + 1;
            bReadAny = !text.empty();
            break;
        }
        text.append(start, length);
        if (lineFeed) {
            m_readPos += length + 1;
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            bEnded = true;
            break;
        }
        m_readPos = m_readEnd;
    }
    if (bReadAny)
        m_bLastLineUnended = !bEnded;
    line = CString(text);
    return bReadAny;
}

CStdioFile::Blocks CStdioFile::ReadStrings(const LineCounts& makeRoom, const LineTaker& take) {
    Blocks blocks;
    const char* pKept = nullptr; // the buffer last added to blocks
    size_t nLines = 0;
    CString line;
    // The lines that lie whole in the buffer go at once, as views into it; ReadString puts
    // together the line that the buffer cuts, which fills another, and the last line, each
    // then kept in a block of its own.
    for (;;) {
        if (m_readBuffer && m_readBuffer.get() != pKept) {
            blocks.push_back(m_readBuffer);
            pKept = m_readBuffer.get();
        }
        nLines += TakeWholeLines(nLines, makeRoom, take);
        ThrowIfMappedBytesLost();
        if (!ReadString(line))
            return blocks;
        makeRoom(nLines + 1, LinesLikely(nLines + 1));
        take(nLines++, KeptCopy(blocks, line.str()));
    }
}

// The lines that lie whole in the buffer before any 0x1A, numbered from nFirst.
size_t CStdioFile::TakeWholeLines(size_t nFirst, const LineCounts& makeRoom,
                                  const LineTaker& take) {
    if (!m_readBuffer)
        return 0;
    const char* start = m_readBuffer.get() + m_readPos;
    const auto* lastLineFeed =
        m_bEndedByControlZ ? nullptr
                           : static_cast<const char*>(memrchr(start, '\n', m_controlZ - m_readPos));
    if (!lastLineFeed)
        return 0;
    const std::string_view lines(start, static_cast<size_t>(lastLineFeed - start) + 1);
    m_readPos += lines.size();
    m_bLastLineUnended = false;
    return TakeLinesInParts(
        lines, nFirst, [&](size_t nLines) { makeRoom(nLines, LinesLikely(nLines)); }, take);
}

// From the share of the file read so far.
size_t CStdioFile::LinesLikely(size_t nLines) const {
    const off_t offset = ::lseek(m_fd, 0, SEEK_CUR);
    const size_t nRead = offset > 0 ? static_cast<size_t>(offset) - (m_readEnd - m_readPos) : 0;
    return nRead == 0 ? nLines : nLines * GetStatus().m_size / nRead;
}

bool CStdioFile::TextAfterEnd() {
    if (!m_bEndedByControlZ)
        return false;
    do {
        const char* rest = m_readBuffer.get() + m_readPos;
        const size_t length = m_readEnd - m_readPos;
        if (std::string_view(rest, length).find_first_not_of("\r\n\x1A") != std::string_view::npos)
            return true;
        m_readPos = m_readEnd;
    } while (FillBuffer());
    return false;
}

bool CStdioFile::FillBuffer() {
    if (m_bEndOfFile)
        return false;
    if (m_nSizeLimit != UINT64_MAX && GetStatus().m_size > m_nSizeLimit)
        ThrowTooLarge();
    if (m_bBufferMapped && m_readEnd < m_nReadBufferSize) {
        ReadMapped(m_nReadBufferSize - m_readEnd);
        return true;
    }
    if (MapWholeFile())
        return true;
    // Lines read from this buffer are still seen in it: the next bytes go to a new one, no
    // larger than the rest of the file needs.
    if (!m_readBuffer || m_readBuffer.use_count() > 1 || m_bBufferMapped) {
        const off_t offset = ::lseek(m_fd, 0, SEEK_CUR);
        const std::uint64_t size = GetStatus().m_size;
        const std::uint64_t rest = offset >= 0 && size > static_cast<std::uint64_t>(offset)
                                       ? size - static_cast<std::uint64_t>(offset)
                                       : 0;
        NewBuffer(
            static_cast<size_t>(std::clamp<std::uint64_t>(rest, kLeastReadBuffer, BlockSize())));
    }
    ssize_t count;
    do {
        count = ::read(m_fd, m_readBuffer.get(), m_nReadBufferSize);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        ThrowLastError();
    m_readPos = m_readEnd = 0;
    Filled(static_cast<size_t>(count));
    m_bEndOfFile = count == 0;
    return count > 0;
}

// A long file read from its start is mapped whole instead: its pages are in the system's
// cache already, and reading them would copy each into a new page of this process. Its first
// stretch is read alone, the rest at once when the reading comes to it: a reader of the first
// line alone touches no more of the file.
bool CStdioFile::MapWholeFile() {
    if (::lseek(m_fd, 0, SEEK_CUR) != 0)
        return false;
    const std::uint64_t size = GetStatus().m_size;
    if (size < kLeastMapped)
        return false;
    std::shared_ptr<const char[]> mapped = MapFile(m_fd, size);
    if (!mapped)
        return false;
    // Only ever read: a later fill never reads into it (m_bBufferMapped).
    m_readBuffer = std::const_pointer_cast<char[]>(mapped);
    m_nReadBufferSize = size;
    m_bBufferMapped = true;
    m_readPos = m_readEnd = 0;
    ReadMapped(kLeastReadBuffer);
    return true;
}

// The next count bytes of the mapped file are read, as a read of them would be.
void CStdioFile::ReadMapped(size_t count) {
    if (::lseek(m_fd, static_cast<off_t>(m_readEnd + count), SEEK_SET) < 0)
        ThrowLastError();
    Filled(count);
    ThrowIfMappedBytesLost();
}

// A mapped byte that could not be read, or that another program cut from the file while it was
// read, fails the read as an error of the disk would.
void CStdioFile::ThrowIfMappedBytesLost() const {
    if (m_bBufferMapped && MappedBytesLost(m_readBuffer.get()))
        CFileException::ThrowOsError(EIO, m_strFilePath);
}

// The buffer holds count more bytes from m_readEnd on.
void CStdioFile::Filled(size_t count) {
    const std::string_view bytes(m_readBuffer.get() + m_readEnd, count);
    if (m_pReadHash)
        m_pReadHash->Add(bytes.data(), bytes.size());
    const size_t controlZ = FindInParts(bytes, kEndOfFileByte);
    if (!m_bEndedByControlZ && !m_bReadNul)
        m_bReadNul = FindInParts(bytes.substr(0, controlZ), '\0') < controlZ;
    m_controlZ = m_readEnd + controlZ;
    m_readEnd += count;
}

bool CStdioFile::HasHoles() const {
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    const off_t hole = ::lseek(m_fd, 0, SEEK_HOLE); // the end, where none is found or known
    if (::lseek(m_fd, at, SEEK_SET) < 0)
        ThrowLastError();
    return hole >= 0 && static_cast<std::uint64_t>(hole) < GetStatus().m_size;
}

bool CStdioFile::WaitUntilSettled(const CFileSignature& version,
                                  std::chrono::nanoseconds quiet) const {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const CFileSignature now = CFileSignature::OfUnreadFile(m_fd);
        if (!now.SameStamps(version))
            return false;
        if (now.m_ctimeNs + quiet.count() < now.m_readFromNs)
            return true;
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

void CStdioFile::ThrowTooLarge() const {
    throw CFileException(CFileException::tooLarge, 0, m_strFilePath, m_nSizeLimit);
}

// Its pages written once on several threads first: the read would fault in each of them on
// this thread alone, the kernel clearing every one before it copies into it.
void CStdioFile::NewBuffer(size_t nBytes) {
    m_nReadBufferSize = nBytes;
    m_bBufferMapped = false;
    m_readBuffer = std::make_shared_for_overwrite<char[]>(nBytes);
    TouchPages(m_readBuffer.get(), nBytes);
}

size_t CStdioFile::BlockSize() const {
    return std::clamp<size_t>(GetStatus().m_size / 8, kLeastReadBuffer, kMostReadBuffer);
}

void CStdioFile::SeekToBegin() {
    WriteBuffer();
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        ThrowLastError();
    m_readPos = m_readEnd = m_controlZ = 0;
    m_bEndOfFile = m_bEndedByControlZ = m_bReadNul = m_bLastLineUnended = false;
    m_pReadHash = std::make_unique<CContentHash>();
    m_readFromNs = CFileSignature::ClockNs();
}

void CStdioFile::Flush() {
    WriteBuffer();
    if (::fsync(m_fd) != 0)
        ThrowLastError();
}

void CStdioFile::Close() {
    if (m_fd < 0)
        return;
    try {
        WriteBuffer();
    } catch (const CFileException&) {
        Abort();
        throw;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        ThrowLastError();
}

void CStdioFile::Abort() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_writeBuffer.clear();
    m_notWrittenBack = 0;
    m_readPos = m_readEnd = m_controlZ = 0;
    m_bEndOfFile = m_bEndedByControlZ = m_bReadNul = m_bLastLineUnended = false;
}

void CStdioFile::AbortInBackground() {
    if (m_fd >= 0) {
        std::thread([fd = std::exchange(m_fd, -1), buffer = std::exchange(m_readBuffer, nullptr)] {
            ::close(fd);
        }).detach();
    }
    m_bBufferMapped = false;
    Abort();
}

CFileSignature CStdioFile::GetSignature() const {
    if (m_bEndOfFile && m_pReadHash)
        return CFileSignature::OfReadFile(m_fd, *m_pReadHash, m_readFromNs);
    // Files that no one reads are not read for this either.
    if (GetStatus().m_size > m_nSizeLimit || HasHoles())
        return CFileSignature::OfUnreadFile(m_fd);
    return CFileSignature::OfOpenFile(m_fd);
}

CString CStdioFile::GetFilePath() const {
    return m_strFilePath;
}

CFileStatus CStdioFile::GetStatus() const {
    struct stat status;
    if (::fstat(m_fd, &status) != 0)
        ThrowLastError();
    return {CFolderEntry::IdentityOf(status), static_cast<std::uint64_t>(status.st_size),
            static_cast<std::uint64_t>(status.st_nlink)};
}

void CStdioFile::Remove(const CString& path) {
    if (::unlink(path.GetString()) != 0) {
        const int osError = errno;
        CFileException::ThrowOsError(osError, CFolderEntry::AbsolutePath(path));
    }
}

void CStdioFile::ThrowLastError() const {
    CFileException::ThrowOsError(errno, m_strFilePath);
}

/*
 * Reads a file through a descriptor in pieces, under a size limit, with progress and cancelling.
 * Open records the file's sizes and refuses one already over the limit; Read then counts the bytes
 * that arrive against the same limit, and ReadAll loops over Read. Failures found here go through
 * Fail, which joins the first line given at construction with the reason.
 */
#include "external/SourceFile.h"
#include "os/Translate.h"

#include "external/ExternalError.h"
#include "os/FileException.h"
#include "os/FolderEntry.h"
#include "os/SystemError.h"
#include "os/VisibleName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Large enough that a read costs little beside what is done with it, small enough that a
// cancel is answered at once.
constexpr size_t kPieceSize = 256 * 1024;
// st_blocks counts 512-byte blocks whatever the file system's own.
constexpr std::uint64_t kStatBlock = 512;

} // namespace

// Opens nothing, so that OpenIfPresent can learn from Open whether the file is there. The public
// constructor delegates here: the object counts as constructed once this returns, so its
// destructor closes m_fd even when Open throws afterwards.
CSourceFile::CSourceFile(std::string strCannotRead, CProgress* pProgress, std::uint64_t nLimit)
    : m_strCannotRead(std::move(strCannotRead)), m_pProgress(pProgress), m_nLimit(nLimit) {}

CSourceFile::CSourceFile(const std::string& path, std::string strCannotRead, CProgress* pProgress,
                         std::uint64_t nLimit)
    : CSourceFile(std::move(strCannotRead), pProgress, nLimit) {
    Open(path, false);
}

CSourceFile CSourceFile::OfBookmarks(const std::string& path, CProgress* pProgress) {
    return CSourceFile(
        path, Format(Tr("ブックマーク（%s）を読み込めません。"), VisibleName(path).c_str()),
        pProgress);
}

std::optional<CSourceFile> CSourceFile::OpenIfPresent(const std::string& path,
                                                      std::string strCannotRead,
                                                      CProgress* pProgress, std::uint64_t nLimit) {
    CSourceFile file(std::move(strCannotRead), pProgress, nLimit);
    if (!file.Open(path, true))
        return std::nullopt;
    return file;
}

// The moved-from object is left with -1, so the descriptor is closed once, by its new owner.
CSourceFile::CSourceFile(CSourceFile&& other) noexcept
    : m_strCannotRead(std::move(other.m_strCannotRead)), m_pProgress(other.m_pProgress),
      m_nLimit(other.m_nLimit), m_fd(std::exchange(other.m_fd, -1)), m_nSize(other.m_nSize),
      m_nSizeOnDisk(other.m_nSizeOnDisk), m_nRead(other.m_nRead),
      m_buffer(std::move(other.m_buffer)) {}

CSourceFile::~CSourceFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CSourceFile::Open(const std::string& path, bool bMayBeMissing) {
    try {
        const CFolderEntry entry{CString(path)};
        if (bMayBeMissing && !entry.Exists())
            return false;
        m_fd = entry.Open(O_RDONLY);
    } catch (const CFileException& error) {
        if (bMayBeMissing && error.m_cause == CFileException::fileNotFound)
            return false; // its folder is missing
        Fail(error.GetReason());
    }
    // Asked of the open descriptor, not the path, so the sizes belong to the file that will be
    // read even if another has taken its name.
    struct stat status;
    if (::fstat(m_fd, &status) != 0)
        Fail(SystemErrorText(errno));
    m_nSize = static_cast<std::uint64_t>(status.st_size);
    m_nSizeOnDisk = static_cast<std::uint64_t>(status.st_blocks) * kStatBlock;
    if (m_nSize > m_nLimit)
        FailTooLarge();
    if (m_pProgress)
        m_pProgress->SetTotal(m_nSize);
    return true;
}

std::string_view CSourceFile::Read() {
    if (m_pProgress)
        m_pProgress->ThrowIfCancelled();
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kPieceSize);
    ssize_t count;
    // A signal that interrupts the read is no failure; the read is tried again.
    while ((count = ::read(m_fd, m_buffer.get(), kPieceSize)) < 0 && errno == EINTR) {
    }
    if (count < 0)
        Fail(SystemErrorText(errno));
    m_nRead += static_cast<std::uint64_t>(count);
    // The file may have grown since it was opened.
    if (m_nRead > m_nLimit)
        FailTooLarge();
    if (m_pProgress)
        m_pProgress->Advance(static_cast<std::uint64_t>(count));
    return {m_buffer.get(), static_cast<size_t>(count)};
}

std::string CSourceFile::ReadAll() {
    std::string bytes;
    for (std::string_view piece; !(piece = Read()).empty();)
        bytes += piece;
    return bytes;
}

void CSourceFile::Rewind() {
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        Fail(SystemErrorText(errno));
    m_nRead = 0;
    if (m_pProgress)
        m_pProgress->SetTotal(m_nSize);
}

void CSourceFile::Fail(const std::string& reason) const {
    throw CExternalError(m_strCannotRead + "\n" + reason);
}

void CSourceFile::FailTooLarge() const {
    Fail(Format(Tr("ファイルが大きすぎます。読み込めるのは %s までです。"),
                CFileException::LimitText(m_nLimit).c_str()));
}

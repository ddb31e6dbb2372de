/*
 * Turns a path into an open folder and a name in it, so that later steps look the file up through
 * m_folder instead of the path. The constructor's Enter splits the path and opens its folder part;
 * FollowLinks then swaps folder and name for a link's target until the name stands for something
 * else or for nothing. The state this leaves, m_status, m_bExists and m_bThroughLink, decides what
 * Open refuses before it tries the name.
 */
#include "os/FolderEntry.h"

#include "os/FileException.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

} // namespace

CString CFolderEntry::AbsolutePath(const CString& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path.str(), error);
    return error ? path : CString(absolute.lexically_normal().string());
}

// Enter gets the path as given, not m_strPath: lexically_normal drops "a/.." by its text alone,
// which names another folder when a is a link.
CFolderEntry::CFolderEntry(const CString& path) : m_strPath(AbsolutePath(path)) {
    Enter(AT_FDCWD, path.str());
    FollowLinks();
}

CFolderEntry::~CFolderEntry() {
    if (m_folder >= 0)
        ::close(m_folder);
}

// Opens the folder part of path, relative to the folder base, and keeps the last part as
// the file's name.
void CFolderEntry::Enter(int base, const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a/b" gives the folder "a", "/b" gives "/", and a bare "b" gives ".", which openat takes as
    // base itself. For an absolute folder base does not matter.
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        CFileException::ThrowOsError(path.empty() ? ENOENT : EISDIR, m_strPath);
    const int opened = ::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        CFileException::ThrowOsError(errno, m_strPath);
    // Closed after the new folder is open, as FollowLinks passes m_folder itself as base for a
    // relative target.
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = opened;
    m_name = std::move(name);
}

void CFolderEntry::FollowLinks() {
    for (int hops = 0;; ++hops) {
        if (::fstatat(m_folder, m_name.c_str(), &m_status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing name is no error here: m_bExists stays false, and Open may still create
            // the file.
            if (errno != ENOENT)
                CFileException::ThrowOsError(errno, m_strPath);
            return;
        }
        if (!S_ISLNK(m_status.st_mode)) {
            m_bExists = true;
            return;
        }
        // Forty links are followed, at hops 0 to 39, and the next raises ELOOP. The retry below
        // counts as a hop too, so a name swapped over and over cannot keep the loop going.
        if (hops == kMaxLinks)
            CFileException::ThrowOsError(ELOOP, m_strPath);
        // The owner and the target are read from one opened link: a link swapped in after
        // the owner was checked is never the one followed.
        const int link = ::openat(m_folder, m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (link < 0)
            CFileException::ThrowOsError(errno, m_strPath);
        struct stat linkStatus;
        char target[PATH_MAX];
        const bool bRead = ::fstat(link, &linkStatus) == 0;
        const ssize_t length = bRead ? ::readlinkat(link, "", target, sizeof target) : -1;
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(link);
        if (bRead && !S_ISLNK(linkStatus.st_mode))
            continue; // no longer a link: look again
        if (length < 0)
            CFileException::ThrowOsError(error, m_strPath);
        if (linkStatus.st_uid != ::geteuid())
            CFileException::Throw(CFileException::foreignLink, m_strPath);
        // readlinkat cuts a long target without an error, so a full buffer may hold just part of
        // it.
        if (static_cast<size_t>(length) == sizeof target)
            CFileException::ThrowOsError(ENAMETOOLONG, m_strPath);
        m_bThroughLink = true;
        try {
            Enter(m_folder, std::string(target, static_cast<size_t>(length)));
        } catch (const CFileException& error) {
            if (error.m_cause == CFileException::fileNotFound)
                CFileException::Throw(CFileException::danglingLink, m_strPath);
            throw;
        }
    }
}

int CFolderEntry::Open(int flags) const {
    if (m_bExists && !S_ISREG(m_status.st_mode))
        CFileException::Throw(CFileException::notRegularFile, m_strPath);
    if (flags & O_CREAT)
        RefuseLinkToNothing();
    // With O_NOFOLLOW a link put here since the constructor looked makes the call fail. A new file
    // gets 0666 less the umask's bits.
    const int fd =
        ::openat(m_folder, m_name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        CFileException::ThrowOsError(errno, m_strPath);
    // What was opened is what counts: it may have been swapped since the look above.
    struct stat status;
    const bool bRegular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!bRegular) {
        ::close(fd);
        CFileException::Throw(CFileException::notRegularFile, m_strPath);
    }
    return fd;
}

void CFolderEntry::RefuseLinkToNothing() const {
    if (!m_bExists && m_bThroughLink)
        CFileException::Throw(CFileException::danglingLink, m_strPath);
}

CFileIdentity CFolderEntry::CurrentIdentity(const std::string& name) const {
    struct stat status;
    if (::fstatat(m_folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return IdentityOf(status);
    // Other errors are raised, so that the zeros returned below mean a missing name and not one
    // that could not be looked at.
    if (errno != ENOENT)
        CFileException::ThrowOsError(errno, m_strPath);
    return {};
}

CFileIdentity CFolderEntry::IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

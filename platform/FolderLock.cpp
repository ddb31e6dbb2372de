/*
 * Keeps one descriptor on a folder and takes an flock through it; the descriptor's owner owns the
 * lock, so moving the object moves both and leaves the source closed and not held.
 */
#include "platform/FolderLock.h"
#include "platform/FolderEntry.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CFolderLock::CFolderLock(const std::string& folder)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    struct stat status {};
    if (m_fd < 0)
        m_nOpenError = errno;
    else if (::fstat(m_fd, &status) == 0)
        m_identity = CFolderEntry::IdentityOf(status);
}

CFolderLock::~CFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

CFolderLock::CFolderLock(CFolderLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_nOpenError(other.m_nOpenError),
      m_bHeld(std::exchange(other.m_bHeld, false)), m_identity(other.m_identity) {}

CFolderLock& CFolderLock::operator=(CFolderLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor also gives up a lock held on the old folder.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_nOpenError = other.m_nOpenError;
        m_bHeld = std::exchange(other.m_bHeld, false);
        m_identity = other.m_identity;
    }
    return *this;
}

bool CFolderLock::TryLock() {
    // LOCK_NB returns at once when the lock is taken elsewhere, so callers can poll; once held,
    // further calls just return true.
    if (!m_bHeld && m_fd >= 0)
        m_bHeld = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    return m_bHeld;
}

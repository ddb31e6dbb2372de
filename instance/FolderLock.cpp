#include "instance/FolderLock.h"
#include "os/FolderEntry.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// errno is taken before the private folder is reached, which sets it anew.
CFolderLock::CFolderLock(const std::string& folder)
    : m_folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_nOpenError(m_folder < 0 ? errno : 0) {
    struct stat status {};
    if (m_folder >= 0 && ::fstat(m_folder, &status) == 0)
        m_identity = CFolderEntry::IdentityOf(status);
}

CFolderLock::~CFolderLock() {
    Release();
    if (m_folder >= 0)
        ::close(m_folder);
}

CFolderLock::CFolderLock(CFolderLock&& other) noexcept
    : m_folder(std::exchange(other.m_folder, -1)), m_nOpenError(other.m_nOpenError),
      m_identity(other.m_identity), m_private(std::move(other.m_private)),
      m_lock(std::exchange(other.m_lock, -1)) {}

CFolderLock& CFolderLock::operator=(CFolderLock&& other) noexcept {
    std::swap(m_folder, other.m_folder);
    std::swap(m_nOpenError, other.m_nOpenError);
    std::swap(m_identity, other.m_identity);
    std::swap(m_private, other.m_private);
    std::swap(m_lock, other.m_lock);
    return *this;
}

// The lock is the file the name stands for once it is locked: a holder removes the name
// before it lets go, and a file locked after that is no longer the folder's lock.
bool CFolderLock::TryLock() {
    if (m_lock >= 0 || !IsOpen())
        return m_lock >= 0;
    const std::string name = NameOf(".lock");
    for (;;) {
        const int fd = ::openat(m_private.Fd(), name.c_str(),
                                O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 &&
            ::fstatat(m_private.Fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            // The sticky bit keeps the runtime folder's cleaning from removing it.
            ::fchmod(fd, S_ISVTX | S_IRUSR | S_IWUSR);
            m_lock = fd;
            return true;
        }
        ::close(fd);
    }
}

std::string CFolderLock::SocketPath() const {
    return m_private.ShortPath(NameOf(".socket"));
}

CFileIdentity CFolderLock::IdentityOf(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return CFolderEntry::IdentityOf(status);
}

// The folder's device and inode in hexadecimal: at most 33 characters and a suffix.
std::string CFolderLock::NameOf(const char* suffix) const {
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx%s",
                  static_cast<unsigned long long>(m_identity.m_device),
                  static_cast<unsigned long long>(m_identity.m_inode), suffix);
    return name;
}

void CFolderLock::Release() {
    if (m_lock < 0)
        return;
    ::unlinkat(m_private.Fd(), NameOf(".socket").c_str(), 0);
    ::unlinkat(m_private.Fd(), NameOf(".lock").c_str(), 0);
    ::close(std::exchange(m_lock, -1));
}

/*
 * Keeps a bookmark list's site icons in a cache file of their own, named by a hash of the list's
 * absolute path. Read turns whatever goes wrong before the bytes are read into icons made from no
 * bytes, while Write returns an error text, empty on success. Write fills a new file beside the
 * old one and renames it into place, so a reader opens either the old file or the complete new
 * one.
 */
#include "siteicons/IconCacheFile.h"

#include "os/FileSignature.h"
#include "os/FolderEntry.h"
#include "os/FolderWalk.h"
#include "os/SystemError.h"
#include "os/UserFolders.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file left by a program that ended while writing it, swept by the next write.
constexpr std::int64_t kAbandonedAfterS = 3600;
constexpr std::string_view kNewSuffix = ".new";

// Owns one descriptor and closes it at scope end; a negative one, from a failed open, is held but
// not closed.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

void SweepAbandoned(int folder) {
    // Opened anew because fdopendir takes the descriptor over and closedir closes it; the caller's
    // folder must stay open for the write that follows.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        struct stat status;
        // Symbolic links, other users' files and files changed within the hour stay, since a
        // recent one may still be being written: last changed at 10:00, it goes only after 11:00.
        if (name.ends_with(kNewSuffix) &&
            ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            std::chrono::seconds(status.st_mtime + kAbandonedAfterS) < now)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

CIconCacheFile::CIconCacheFile(const std::string& listPath)
    : m_strFolder(BaseFolder("XDG_CACHE_HOME", ".cache") + "/quivermark/icons") {
    // Made absolute first, so that a relative and a full path to one list lead to the same name.
    const std::string absolute = CFolderEntry::AbsolutePath(CString(listPath)).str();
    CContentHash hash;
    hash.Add(absolute.data(), absolute.size());
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.icons",
                  static_cast<unsigned long long>(hash.Value()));
    m_strName = name;
}

std::shared_ptr<const CSiteIcons> CIconCacheFile::Read() const {
    CFolderWalk walk(m_strFolder);
    if (!walk.Reach().empty())
        return CSiteIcons::FromBytes({});
    const CFd folder(walk.TakeFolder());
    // O_NONBLOCK keeps a FIFO under this name from holding up the open; the checks after it look
    // at the open descriptor, hence at the very file that is read.
    const CFd file(::openat(folder.Get(), m_strName.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status;
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || static_cast<std::uint64_t>(status.st_size) > kFileLimit)
        return CSiteIcons::FromBytes({});
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    size_t nRead = 0;
    // A read may return fewer bytes than asked for, so it goes on until the size is reached, the
    // file ends or an error comes.
    while (nRead < bytes.size()) {
        const ssize_t count = ::read(file.Get(), bytes.data() + nRead, bytes.size() - nRead);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        nRead += static_cast<size_t>(count);
    }
    bytes.resize(nRead); // a file cut meanwhile fails its hash
    return CSiteIcons::FromBytes(std::move(bytes));
}

std::string CIconCacheFile::Write(const CSiteIcons& icons) const {
    CFolderWalk walk(m_strFolder);
    if (std::string problem = walk.Reach(); !problem.empty())
        return problem;
    const CFd folder(walk.TakeFolder());
    SweepAbandoned(folder.Get());
    std::random_device random;
    const std::string newName =
        m_strName + "." + std::to_string(random()) + std::string(kNewSuffix);
    // O_EXCL makes the open fail if the name is already there, so no other writer's file is
    // overwritten.
    const CFd file(::openat(folder.Get(), newName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0)
        return SystemErrorText(errno);
    std::string_view rest = icons.Bytes();
    while (!rest.empty()) {
        const ssize_t written = ::write(file.Get(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            // Saved first, as unlinkat may change errno.
            const int error = errno;
            ::unlinkat(folder.Get(), newName.c_str(), 0);
            return SystemErrorText(error);
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    if (::renameat(folder.Get(), newName.c_str(), folder.Get(), m_strName.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.Get(), newName.c_str(), 0);
        return SystemErrorText(error);
    }
    return {};
}

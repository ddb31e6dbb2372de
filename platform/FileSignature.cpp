#include "platform/FileSignature.h"
#include "platform/FileException.h"
#include "platform/FolderEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <limits>
#include <memory>
#include <tuple>

namespace {

std::int64_t MtimeNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

CFileSignature Unhashed(const struct stat& status) {
    return {CFolderEntry::IdentityOf(status), static_cast<std::uint64_t>(status.st_size),
            MtimeNs(status), 0};
}

// Reads at most nMaxBytes and one more: a file that holds more is another version.
CFileSignature Hashed(int fd, std::uint64_t nMaxBytes) {
    CContentHash hash;
    // Read a megabyte at a time, a long file is hashed a fifth faster than in 64 KiB reads.
    constexpr size_t kChunk = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (std::uint64_t offset = 0; offset <= nMaxBytes;) {
        const ssize_t got = ::pread(fd, buffer.get(), kChunk, static_cast<off_t>(offset));
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.Add(buffer.get(), static_cast<size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return CFileSignature::OfWrittenFile(fd, hash);
}

// Of the file named name in folder, whose status, a link not followed, was found as status.
CFileSignature OfFound(int folder, const char* name, const struct stat& status,
                       const CFileSignature& known) {
    const CFileSignature found = Unhashed(status);
    if (!S_ISREG(status.st_mode) || std::tie(found.m_identity, found.m_size, found.m_mtimeNs) !=
                                        std::tie(known.m_identity, known.m_size, known.m_mtimeNs))
        return found;
    // Whatever was swapped in meanwhile is read no further than the known file's end.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return found;
    const CFileSignature hashed = Hashed(fd, known.m_size);
    ::close(fd);
    return hashed.Exists() ? hashed : found;
}

} // namespace

// XXH3 hashes at memory speed: the check before a save costs little beside the save.
struct CContentHash::State {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> xxh3{XXH3_createState(),
                                                                  &XXH3_freeState};
};

CContentHash::CContentHash() : m_pState(std::make_unique<State>()) {
    XXH3_64bits_reset(m_pState->xxh3.get());
}

CContentHash::~CContentHash() = default;

void CContentHash::Add(const char* data, std::size_t size) {
    XXH3_64bits_update(m_pState->xxh3.get(), data, size);
}

std::uint64_t CContentHash::Value() const {
    return XXH3_64bits_digest(m_pState->xxh3.get());
}

CFileSignature CFileSignature::OfOpenFile(int fd) {
    return Hashed(fd, std::numeric_limits<std::uint64_t>::max());
}

CFileSignature CFileSignature::OfWrittenFile(int fd, const CContentHash& hash) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    CFileSignature signature = Unhashed(status);
    signature.m_hash = hash.Value();
    return signature;
}

CFileSignature CFileSignature::OfPath(const CString& path, const CFileSignature& known) {
    struct stat status;
    if (::lstat(path.GetString(), &status) != 0)
        return {};
    if (!S_ISLNK(status.st_mode))
        return OfFound(AT_FDCWD, path.GetString(), status, known);
    // Followed as loading follows it; a link not to be followed, another user's for one,
    // stands for the version itself.
    try {
        const CFolderEntry entry(path);
        if (!entry.Exists())
            return {};
        return OfFound(entry.Folder(), entry.Name().c_str(), entry.Status(), known);
    } catch (const CFileException&) {
        return Unhashed(status);
    }
}

CFileSignature CFileSignature::OfPathUnread(const CString& path) {
    return OfPath(path, {});
}

bool CFileSignature::IsVersionOf(int fd) const {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const CFileSignature found = Unhashed(status);
    if (std::tie(found.m_identity, found.m_size, found.m_mtimeNs) !=
        std::tie(m_identity, m_size, m_mtimeNs))
        return false;
    return m_hash == 0 || Hashed(fd, m_size) == *this;
}

#include "platform/FileSignature.h"
#include "platform/FolderEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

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
    CContentHash hash;
    // Read a megabyte at a time, a long file is hashed a fifth faster than in 64 KiB reads.
    constexpr size_t kChunk = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), kChunk, offset);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.Add(buffer.get(), static_cast<size_t>(got));
        offset += got;
    }
    return OfWrittenFile(fd, hash);
}

CFileSignature CFileSignature::OfWrittenFile(int fd, const CContentHash& hash) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    CFileSignature signature = Unhashed(status);
    signature.m_hash = hash.Value();
    return signature;
}

CFileSignature CFileSignature::OfPath(const CString& path) {
    // Never blocks on a pipe put in the file's place.
    const int fd = ::open(path.GetString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        const CFileSignature signature = OfOpenFile(fd);
        ::close(fd);
        if (signature.Exists())
            return signature;
    }
    // There but not a file that can be read: which it is still tells one version from the
    // next.
    struct stat status;
    if (::stat(path.GetString(), &status) != 0)
        return {};
    return Unhashed(status);
}

CFileSignature CFileSignature::OfPath(const CString& path, const CFileSignature& known) {
    struct stat status;
    if (::stat(path.GetString(), &status) == 0) {
        const CFileSignature unhashed = Unhashed(status);
        if (std::tie(unhashed.m_identity, unhashed.m_size, unhashed.m_mtimeNs) !=
            std::tie(known.m_identity, known.m_size, known.m_mtimeNs))
            return unhashed;
    }
    return OfPath(path);
}

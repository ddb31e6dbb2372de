#include "platform/FileSignature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <memory>

namespace {

std::int64_t MtimeNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

} // namespace

CFileSignature CFileSignature::OfOpenFile(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    // XXH3 hashes at memory speed: the check before a save costs little beside the save.
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                   &XXH3_freeState);
    XXH3_64bits_reset(state.get());
    constexpr size_t kChunk = 1 << 16;
    const auto buffer = std::make_unique<char[]>(kChunk);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), kChunk, offset);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        XXH3_64bits_update(state.get(), buffer.get(), static_cast<size_t>(got));
        offset += got;
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), MtimeNs(status),
            XXH3_64bits_digest(state.get())};
}

CFileSignature CFileSignature::OfPath(const CString& path) {
    // Never blocks on a pipe put in the file's place.
    const int fd = ::open(path.GetString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // There but not readable: which file it is still tells one version from the next.
        struct stat status;
        if (::stat(path.GetString(), &status) != 0)
            return {};
        return {static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino),
                static_cast<std::uint64_t>(status.st_size), MtimeNs(status), 0};
    }
    const CFileSignature signature = OfOpenFile(fd);
    ::close(fd);
    return signature;
}

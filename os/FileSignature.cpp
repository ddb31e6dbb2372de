#include "os/FileSignature.h"
#include "os/FileException.h"
#include "os/FolderEntry.h"
#include "threads/Parallel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace {

std::int64_t Ns(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

CFileSignature Unhashed(const struct stat& status) {
    return {CFolderEntry::IdentityOf(status),
            static_cast<std::uint64_t>(status.st_size),
            Ns(status.st_mtim),
            0,
            Ns(status.st_ctim),
            0};
}

// Reads at most nMaxBytes and one more: a file that holds more is another version.
CFileSignature Hashed(int fd, std::uint64_t nMaxBytes) {
    const std::int64_t readFromNs = CFileSignature::ClockNs();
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
    return CFileSignature::OfReadFile(fd, hash, readFromNs);
}

// Of the file named name in folder, whose status, a link not followed, was found as status.
CFileSignature OfFound(int folder, const char* name, const struct stat& status,
                       const CFileSignature& known) {
    const CFileSignature found = Unhashed(status);
    if (!S_ISREG(status.st_mode) || !found.SameStamps(known))
        return found;
    if (found.m_ctimeNs == known.m_ctimeNs && known.ProvenByChangeTime())
        return known;
    // Whatever was swapped in meanwhile is read no further than the known file's end.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return found;
    const CFileSignature hashed = Hashed(fd, known.m_size);
    ::close(fd);
    return hashed.Exists() ? hashed : found;
}

} // namespace

// XXH3 hashes at memory speed: the check before a save costs little beside the save. Each
// megabyte from the file's start is hashed apart, then the megabytes' hashes together: the
// value is the same however the bytes come, and a long run of them is hashed on several
// threads, which a mapped file's pages are also first read into at once.
constexpr std::size_t kHashedApart = 1 << 20;
constexpr std::size_t kHashedApartPerThread = 4;

struct CContentHash::State {
    std::vector<XXH64_hash_t> wholeHashes; // of each whole megabyte so far
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> partial{XXH3_createState(),
                                                                     &XXH3_freeState};
    std::size_t nPartial = 0; // bytes of the megabyte under way
};

CContentHash::CContentHash() : m_pState(std::make_unique<State>()) {
    XXH3_64bits_reset(m_pState->partial.get());
}

CContentHash::~CContentHash() = default;

void CContentHash::Add(const char* data, std::size_t size) {
    State& state = *m_pState;
    const auto addPartial = [&](std::size_t nBytes) {
        XXH3_64bits_update(state.partial.get(), data, nBytes);
        state.nPartial += nBytes;
        data += nBytes;
        size -= nBytes;
        if (state.nPartial == kHashedApart) {
            state.wholeHashes.push_back(XXH3_64bits_digest(state.partial.get()));
            XXH3_64bits_reset(state.partial.get());
            state.nPartial = 0;
        }
    };
    if (state.nPartial > 0)
        addPartial(std::min(size, kHashedApart - state.nPartial));
    const std::size_t nFirst = state.wholeHashes.size();
    const std::size_t nWhole = size / kHashedApart;
    state.wholeHashes.resize(nFirst + nWhole);
    const std::size_t nParts = PartsFor(nWhole, kHashedApartPerThread);
    RunInParts(nParts, [&](std::size_t k) {
        for (std::size_t i = nWhole * k / nParts; i < nWhole * (k + 1) / nParts; ++i)
            state.wholeHashes[nFirst + i] = XXH3_64bits(data + i * kHashedApart, kHashedApart);
    });
    data += nWhole * kHashedApart;
    size -= nWhole * kHashedApart;
    if (size > 0)
        addPartial(size);
}

std::uint64_t CContentHash::Value() const {
    const State& state = *m_pState;
    std::vector<XXH64_hash_t> hashes = state.wholeHashes;
    hashes.push_back(XXH3_64bits_digest(state.partial.get()));
    return XXH3_64bits(hashes.data(), hashes.size() * sizeof(XXH64_hash_t));
}

bool CFileSignature::SameStamps(const CFileSignature& other) const {
    return std::tie(m_identity, m_size, m_mtimeNs) ==
           std::tie(other.m_identity, other.m_size, other.m_mtimeNs);
}

bool CFileSignature::operator==(const CFileSignature& other) const {
    return SameStamps(other) && m_hash == other.m_hash;
}

// A change time after the clock's (another machine's clock, or ours set back) proves nothing.
bool CFileSignature::ProvenByChangeTime() const {
    return m_readFromNs != 0 && m_ctimeNs + kStampSlackNs < m_readFromNs;
}

std::int64_t CFileSignature::ClockNs() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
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

CFileSignature CFileSignature::OfReadFile(int fd, const CContentHash& hash,
                                          std::int64_t readFromNs) {
    CFileSignature signature = OfWrittenFile(fd, hash);
    if (signature.Exists())
        signature.m_readFromNs = readFromNs;
    return signature;
}

CFileSignature CFileSignature::OfUnreadFile(int fd) {
    const std::int64_t readFromNs = ClockNs();
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    CFileSignature signature = Unhashed(status);
    signature.m_readFromNs = readFromNs;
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
    if (!Unhashed(status).SameStamps(*this))
        return false;
    return m_hash == 0 || Hashed(fd, m_size) == *this;
}

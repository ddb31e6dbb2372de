#pragma once

#include "os/FileStatus.h"
#include "os/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A hash of a file's bytes, given in order.
class CContentHash {
public:
    CContentHash();
    ~CContentHash();
    CContentHash(const CContentHash&) = delete;
    CContentHash& operator=(const CContentHash&) = delete;

    void Add(const char* data, std::size_t size);
    std::uint64_t Value() const;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

// One version of a file: which file it is (device and inode), its size, its modification
// time to the nanosecond and a hash of its bytes. Another program's write changes one of
// them; a sync tool that sets the time back still changes the inode. All zero for no file.
// Beside them, what spares a look from reading the file again: its change time, which no
// program can set, and when the reading of the hashed bytes began.
struct CFileSignature {
    CFileIdentity m_identity;
    std::uint64_t m_size = 0;
    std::int64_t m_mtimeNs = 0;
    std::uint64_t m_hash = 0;
    std::int64_t m_ctimeNs = 0;
    std::int64_t m_readFromNs = 0; // the real-time clock; 0 for bytes not read from the file

    // A write stamps the file with a time up to this much before the clock's: FAT keeps
    // times to two seconds, and the kernel stamps with a clock up to a tick behind.
    static constexpr std::int64_t kStampSlackNs = 3'000'000'000;

    // The same version: identity, size, time and bytes.
    bool operator==(const CFileSignature& other) const;
    // The same identity, size and time: the same version as far as a look that reads no
    // byte can tell.
    bool SameStamps(const CFileSignature& other) const;
    bool Exists() const { return m_identity.m_inode != 0; }
    // A file with this change time now is this version: its last change came well before its
    // bytes were read, and any later write stamps a later change time.
    bool ProvenByChangeTime() const;

    // Of an open file, read from its start without moving its position; no file when it
    // is not a regular file or cannot be read.
    static CFileSignature OfOpenFile(int fd);
    // Of an open file whose every byte went through hash as it was written: nothing to read.
    static CFileSignature OfWrittenFile(int fd, const CContentHash& hash);
    // Of an open file whose every byte went through hash as it was read, from readFromNs on.
    static CFileSignature OfReadFile(int fd, const CContentHash& hash, std::int64_t readFromNs);
    // Of an open file whose bytes are not read: the rest, as looked at now, which a later
    // look proves by the change time alone or by the bytes read then.
    static CFileSignature OfUnreadFile(int fd);
    // Of the file at path now, found as loading finds it (links only of the user's own):
    // no file when nothing is there. Its bytes are read only when it is a regular file whose
    // identity, size and time are known's, and its change time does not prove it known, and
    // then no more of them than known holds; otherwise it is another version whatever it
    // holds, and its hash is left 0. A name that is not to be followed stands for itself.
    static CFileSignature OfPath(const CString& path, const CFileSignature& known);
    // As OfPath, never reading the file.
    static CFileSignature OfPathUnread(const CString& path);
    // Whether the open file is this version: its identity, size and time, and its bytes
    // (read no further than this version's end) when this version's hash is known, whatever
    // its change time says.
    bool IsVersionOf(int fd) const;
    // The real-time clock now, as file times count it.
    static std::int64_t ClockNs();
};

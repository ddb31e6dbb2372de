#pragma once

#include <cstdint>

// Which file a name or an open file stands for, whatever its path: the same device and
// inode are the same file. All zero for no file.
struct CFileIdentity {
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;

    bool operator==(const CFileIdentity&) const = default;
};

// What the store needs to know of an open file besides its content.
struct CFileStatus {
    CFileIdentity m_identity;
    std::uint64_t m_size = 0;
    std::uint64_t m_nLinks = 0; // names the file has: hard links
};

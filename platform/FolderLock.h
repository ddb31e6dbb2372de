#pragma once

#include "platform/FileStatus.h"

#include <string>

// One program's hold on a folder for its run: flock on the folder itself. No cleaner or sync
// tool can remove it, and every path to the folder (a link, a bind mount) finds the same
// lock. It goes with the process, so a killed program leaves nothing that blocks, and it is
// never passed on to a program that this one starts.
class CFolderLock {
public:
    CFolderLock() = default;
    // Opens the folder, without locking it yet; errno is kept when it cannot be opened.
    explicit CFolderLock(const std::string& folder);
    ~CFolderLock();
    CFolderLock(CFolderLock&& other) noexcept;
    CFolderLock& operator=(CFolderLock&& other) noexcept;

    bool IsOpen() const { return m_fd >= 0; }
    int OpenError() const { return m_nOpenError; }
    // Which folder it is, whatever path reached it.
    const CFileIdentity& Identity() const { return m_identity; }
    // Takes the lock unless another program holds it; true when this one holds it now.
    bool TryLock();
    bool IsHeld() const { return m_bHeld; }

private:
    int m_fd = -1;
    int m_nOpenError = 0;
    bool m_bHeld = false;
    CFileIdentity m_identity;
};

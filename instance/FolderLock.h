#pragma once

#include "instance/PrivateFolder.h"
#include "os/FileStatus.h"

#include <string>

// One program's hold on a folder for its run: flock on a file named after the folder's
// identity in the user's private folder, where no other user may open it, so that no one
// else can hold it; every path to the folder (a link, a bind mount) finds the same lock. It
// goes with the process, so a killed program leaves nothing that blocks, and it is never
// passed on to a program that this one starts. The holder alone answers on the folder's
// socket beside it (CHandOverLink); both names go when the lock is let go.
class CFolderLock {
public:
    CFolderLock() = default;
    // Opens the folder and the private folder, without locking yet; errno is kept when the
    // folder cannot be opened, the private folder says why it cannot.
    explicit CFolderLock(const std::string& folder);
    ~CFolderLock();
    CFolderLock(CFolderLock&& other) noexcept;
    CFolderLock& operator=(CFolderLock&& other) noexcept;

    bool IsOpen() const { return m_folder >= 0 && m_private.IsOpen(); }
    int OpenError() const { return m_nOpenError; }
    const CPrivateFolder& Private() const { return m_private; }
    // Which folder it is, whatever path reached it.
    const CFileIdentity& Identity() const { return m_identity; }
    // Takes the lock unless another program holds it; true when this one holds it now.
    bool TryLock();
    // The folder's socket, as an address names it.
    std::string SocketPath() const;

    // The identity of the folder at the path; all zero when it cannot be opened.
    static CFileIdentity IdentityOf(const std::string& folder);

private:
    std::string NameOf(const char* suffix) const;
    void Release();

    int m_folder = -1; // kept open: its identity is not given to another folder meanwhile
    int m_nOpenError = 0;
    CFileIdentity m_identity;
    CPrivateFolder m_private;
    int m_lock = -1; // the lock file, while held
};

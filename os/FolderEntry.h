#pragma once

#include "os/FileStatus.h"
#include "os/String.h"

#include <string>
#include <sys/stat.h>

// A path resolved once: the open folder that holds the file and the file's name in it.
// Every later step works relative to the folder, so that another user who changes the
// path meanwhile cannot make it name another file. A symbolic link as the file is followed
// only when the user running the program owns it; the links to the file's folder are the
// system's.
class CFolderEntry {
public:
    // Raises CFileException: a folder that cannot be opened, a link owned by someone else.
    explicit CFolderEntry(const CString& path);
    ~CFolderEntry();
    CFolderEntry(const CFolderEntry&) = delete;
    CFolderEntry& operator=(const CFolderEntry&) = delete;

    int Folder() const { return m_folder; }
    const std::string& Name() const { return m_name; }
    // The path as given, absolute: what messages name and what the store keeps.
    const CString& Path() const { return m_strPath; }
    bool Exists() const { return m_bExists; }
    // The file's status as found, a link not followed; all zero when it does not exist.
    const struct stat& Status() const { return m_status; }

    // Opens the file without following a link and without waiting for a pipe, and hands
    // over the descriptor. Refuses anything but a regular file, and a missing file behind a
    // link when flags ask to create it.
    int Open(int flags) const;
    // Raises CFileException when the file is missing behind a link: no file is created
    // through one, as a link may point wherever its maker chose.
    void RefuseLinkToNothing() const;
    // The file the name stands for now (all zero when none), a link not followed.
    CFileIdentity CurrentIdentity(const std::string& name) const;
    static CFileIdentity IdentityOf(const struct stat& status);
    // The path made absolute without resolving links, as messages name files.
    static CString AbsolutePath(const CString& path);

private:
    void Enter(int base, const std::string& path);
    void FollowLinks();

    int m_folder = -1;
    std::string m_name;
    CString m_strPath;
    bool m_bExists = false;
    bool m_bThroughLink = false;
    struct stat m_status {};
};

#pragma once

#include <deque>
#include <string>

// The way to a folder that no other user may change: from the file system's root, each
// folder opened from the one before and looked at as it was opened, so that a name changed
// meanwhile cannot lead elsewhere. Whoever may replace an entry of a folder on the way may
// replace everything below it, so every folder on the way is the user's or root's and no one
// else may write to it unless it is sticky (OthersMayReplace: its mode, its ACL and the users
// of its group); a link on the way is the user's or root's; the folder itself is the user's.
class CFolderWalk {
public:
    explicit CFolderWalk(std::string path);
    ~CFolderWalk();
    CFolderWalk(const CFolderWalk&) = delete;
    CFolderWalk& operator=(const CFolderWalk&) = delete;

    // Walks to the folder, a relative one from the current folder's own way, making each
    // missing folder with mode 0700. Returns an empty string, or the message saying why the
    // folder is not used; nothing is made past a folder that is refused.
    std::string Reach();
    // The folder reached, opened with O_PATH, for the caller to keep and close.
    int TakeFolder();
    // Reaches the folder and makes it the current folder.
    std::string EnterFolder();

private:
    bool Follow(std::deque<std::string> parts);
    bool ReadLink(const std::string& name, std::string& target);
    bool Enter(int fd, const std::string& shown);
    std::string Joined(const std::string& name) const;
    bool Fail(int nOsError);
    bool Refuse(const char* reason);

    const std::string m_given;
    int m_fd = -1;       // the folder reached
    std::string m_shown; // the folder reached, as the message names it
    std::string m_problem;
};

#pragma once

#include <string>

// The user's own folder for what no other user may open, replace or take first: the lock of
// each folder a program holds, and the socket later starts call that program on. It is
// quivermark in the runtime folder, $XDG_RUNTIME_DIR; without that variable, in
// /run/user/<uid>, the runtime folder the system gives every session of the user; or else
// <temp>/quivermark-<uid>, which Notice() tells of. It is reached as CFolderWalk reaches a
// folder (no other user may change anything on the way), and made with mode 0700.
class CPrivateFolder {
public:
    // Reaches the folder, making it when it is missing.
    CPrivateFolder();
    ~CPrivateFolder();
    CPrivateFolder(CPrivateFolder&& other) noexcept;
    CPrivateFolder& operator=(CPrivateFolder&& other) noexcept;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Why it cannot be used, in Japanese.
    const std::string& Problem() const { return m_strProblem; }
    // A path to name in it, short whatever the folder's own path is: a socket's address
    // holds little more than a hundred bytes.
    std::string ShortPath(const std::string& name) const;

    // What the user is told on the terminal when neither runtime folder is there; empty when
    // one is.
    static std::string Notice();

private:
    int m_fd = -1;
    std::string m_strProblem;
};

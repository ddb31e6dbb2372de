#pragma once

#include "os/String.h"

#include <functional>
#include <memory>
#include <vector>

// Calls back, on the user-interface thread, soon after a file in the watched folders is
// written, replaced, renamed or removed. The folders are watched as well as the files:
// tools replace a file by renaming a new one over it, which only its folder sees.
class CFolderWatch {
public:
    CFolderWatch();
    ~CFolderWatch();
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Watches these files and their folders in place of what was watched before.
    void Watch(const std::vector<CString>& files);
    void OnChanged(std::function<void()> onChanged);
    // Calls back once more a little later: the caller could not take the change in yet.
    void CallAgainLater();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

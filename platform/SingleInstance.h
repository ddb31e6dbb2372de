#pragma once

#include <functional>
#include <memory>

// One running program per folder. The first start in a folder holds a lock in the user's
// runtime folder, keyed by the folder's canonical path, and answers later starts there; the
// lock goes with the process, so a killed program leaves nothing that blocks. Nothing of it
// lies in the folder itself, which a sync tool would copy to other machines.
class CSingleInstance {
public:
    // For the current folder.
    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True for the first program in the folder; otherwise asks the running one to come to
    // the front and returns false.
    bool Claim();
    // Called, in the running program, whenever a later start asks for its window.
    void OnCalled(std::function<void()> onCalled);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

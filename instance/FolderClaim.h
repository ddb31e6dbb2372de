#pragma once

#include "instance/FolderLock.h"
#include "instance/HandOverLink.h"

#include <functional>
#include <string>

// What a start finds on a folder: the folder's lock, now its own; or the window of the
// program that holds it, greeted; or neither.
struct CFolderClaim {
    enum Outcome {
        CLAIMED,
        WINDOW,
        NO_FOLDER, // the folder cannot be opened (errno in the lock's OpenError), or the
                   // private folder for its lock
        NO_ANSWER, // another program holds the lock, and nothing of the user answers for it
    };
    Outcome m_outcome = NO_ANSWER;
    CFolderLock m_lock; // open but for NO_FOLDER; held when CLAIMED
    CHandOverLink m_window;
    std::string m_strFolder; // as messages name it: absolute

    // Why neither, in Japanese, for the user: NO_FOLDER or NO_ANSWER.
    std::string Problem() const;
};

// Takes the folder's lock. When another program holds it, asks that program what it is: a
// window is linked to, a command-line job is waited for (onWaitForJob called first, once).
// The holder may be starting and not answer yet: it is given a few seconds.
CFolderClaim ClaimFolder(const std::string& folder, const std::function<void()>& onWaitForJob);

#pragma once

#include "instance/FolderClaim.h"

#include <functional>
#include <memory>
#include <string>

// One program per folder. The window's program holds the lock of the folder it started in
// (CFolderLock) for its run, and that of its list's folder when the list lies elsewhere, and
// answers later starts on them (CHandOverServer): a later start brings its window to the
// front, a command-line job hands its request to it.
class CSingleInstance {
public:
    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // For the current folder. WINDOW: another program's window holds it, and was asked to
    // come to the front. While a command-line job holds it, waits for the job, calling
    // onWaitForJob first.
    CFolderClaim::Outcome Claim(const std::function<void()>& onWaitForJob);
    // Why the claim found neither the folder nor a window, in Japanese.
    const std::string& ClaimProblem() const;
    // Once after a folder was claimed whose socket for later starts could not be made, why
    // (errno): those starts cannot reach this window. 0 otherwise.
    int TakeListenError();

    // The lock of the folder that holds the list at listPath as well, unless this program
    // holds it already; false when another program holds it.
    bool ClaimListFolder(const std::string& listPath);
    // Lets go of the locks taken for lists but that of the list at listPath: the folder the
    // program started in stays held, as its settings file stays there.
    void ReleaseListFoldersBut(const std::string& listPath);

    // Called, on the user-interface thread, whenever a later start asks for the window, with
    // the activation token the desktop gave that start (XDG_ACTIVATION_TOKEN), if any.
    void OnCalled(std::function<void(const std::string& activationToken)> onCalled);
    // A request a later start handed over, on the user-interface thread; answer sends the
    // reply. False leaves it for later (a dialog is open): it comes again a little later, and
    // the caller is told the first time that it has to wait.
    using Answer = std::function<void(const CHandOverMessage& reply)>;
    using Handler = std::function<bool(const CHandOverMessage& request, const Answer& answer)>;
    void OnRequest(Handler onRequest);

    // The first message of a start that only wants the window (its second the token), and of
    // the caller's wait.
    static constexpr const char* kRaise = "raise";
    static constexpr const char* kWait = "wait";
    // A start that ends the window, and the window's answer: it ends, or the user kept it.
    static constexpr const char* kQuit = "quit";
    static constexpr const char* kKept = "kept";

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

/*
 * Claims the start folder, or asks the window that holds it to come forward, and then serves later
 * starts through a server with a thread of its own. A raise is answered on that thread and its
 * callback posted to the user-interface thread; other requests are posted there into a queue,
 * which the handler works off in order. Received() runs on the server's thread and so leaves the
 * queue, the timer and the callbacks to what it posts. A list's folder adds a lock of its own,
 * listened on like the start folder's.
 */
#include "platform/SingleInstance.h"
#include "instance/HandOverServer.h"

#include <QObject>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The running window answers "raise" from the server's thread at once.
constexpr int kRaisedMs = 3000;
// A request left for later, while a dialog is open, comes again this often.
constexpr int kAgainMs = 250;

// A bare file name has no parent path: "titles.txt" gives ".", "lists/titles.txt" gives "lists".
std::string FolderOf(const std::string& listPath) {
    const std::string folder = std::filesystem::path(listPath).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

struct CSingleInstance::Impl {
    struct Pending {
        CHandOverMessage request;
        std::shared_ptr<CHandOverLink> link;
        // Travels with the request through its retries, so that its caller is sent kWait once.
        bool bToldToWait = false;
    };

    CFolderLock startLock;
    std::vector<CFolderLock> listLocks;
    std::string strClaimProblem;
    int nListenError = 0;
    std::function<void(const std::string&)> onCalled;
    CSingleInstance::Handler onRequest;
    std::deque<Pending> pending;
    QTimer again;
    QObject context; // calls posted from the server's thread go with it
    // Last: its thread stops before anything it posts to goes.
    CHandOverServer server{CHandOverServer::kWindow,
                           [this](CHandOverMessage request, CHandOverLink link) {
                               Received(std::move(request), std::move(link));
                           }};

    void Received(CHandOverMessage request, CHandOverLink link);
    void Deliver();
    bool Holds(const CFileIdentity& folder) const;
    // A folder that cannot be listened on stays locked all the same. The first errno is kept until
    // TakeListenError() fetches it.
    void Listen(const CFolderLock& lock) {
        if (!server.Listen(lock) && nListenError == 0)
            nListenError = errno;
    }
};

// On the server's thread: only posts to the user-interface thread.
void CSingleInstance::Impl::Received(CHandOverMessage request, CHandOverLink link) {
    // Either {kRaise} or {kRaise, token}; with a third part it would be queued as an ordinary
    // request.
    if (!request.empty() && request.front() == kRaise && request.size() <= 2) {
        // Answered before the user-interface thread takes part: the caller gives up after
        // kRaisedMs, however busy that thread is.
        link.Send({kRaise}, CHandOverLink::kMessageMs);
        QMetaObject::invokeMethod(
            &context,
            [this, token = request.size() == 2 ? request.back() : std::string()] {
                if (onCalled)
                    onCalled(token);
            },
            Qt::QueuedConnection);
        return;
    }
    // A std::function holds only what can be copied, so the Answer made in Deliver() shares the
    // link.
    auto shared = std::make_shared<CHandOverLink>(std::move(link));
    QMetaObject::invokeMethod(
        &context,
        [this, request = std::move(request), shared]() mutable {
            pending.push_back({std::move(request), std::move(shared)});
            Deliver();
        },
        Qt::QueuedConnection);
}

// In order of arrival. A request is taken out while it is handled: the handler's own message
// boxes run events, and a request that arrives meanwhile finds the window busy.
void CSingleInstance::Impl::Deliver() {
    while (!pending.empty()) {
        Pending next = std::move(pending.front());
        pending.pop_front();
        // A copy, as next may be moved from below; a handler that keeps the answer keeps the link
        // alive with it.
        const std::shared_ptr<CHandOverLink> link = next.link;
        const Answer answer = [link](const CHandOverMessage& reply) {
            link->Send(reply, CHandOverLink::kMessageMs);
        };
        // With no handler set yet, a request counts as refused and stays queued until OnRequest()
        // supplies one.
        if (onRequest && onRequest(next.request, answer))
            continue;
        if (!std::exchange(next.bToldToWait, true))
            link->Send({kWait}, CHandOverLink::kMessageMs);
        // Back to the front, and the loop ends: with A and B queued, a refused A is offered again
        // before B. The timer or the next arrival brings that about.
        pending.push_front(std::move(next));
        again.start(kAgainMs);
        return;
    }
}

bool CSingleInstance::Impl::Holds(const CFileIdentity& folder) const {
    if (startLock.Identity() == folder)
        return true;
    for (const CFolderLock& lock : listLocks) {
        if (lock.Identity() == folder)
            return true;
    }
    return false;
}

CSingleInstance::CSingleInstance() : m_pImpl(std::make_unique<Impl>()) {
    Impl& d = *m_pImpl;
    d.again.setSingleShot(true);
    QObject::connect(&d.again, &QTimer::timeout, &d.context, [&d] { d.Deliver(); });
}

CSingleInstance::~CSingleInstance() = default;

CFolderClaim::Outcome CSingleInstance::Claim(const std::function<void()>& onWaitForJob) {
    Impl& d = *m_pImpl;
    CFolderClaim claim = ClaimFolder(".", onWaitForJob);
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    // An unset or empty token gives the one-part message, for which Received() passes on an empty
    // token.
    const CHandOverMessage raise =
        token && *token ? CHandOverMessage{kRaise, token} : CHandOverMessage{kRaise};
    // A failed send skips the wait; what the reply says is not looked at.
    if (claim.m_outcome == CFolderClaim::WINDOW &&
        !(claim.m_window.Send(raise, CHandOverLink::kMessageMs) &&
          claim.m_window.Receive(kRaisedMs)))
        claim.m_outcome = CFolderClaim::NO_ANSWER;
    if (claim.m_outcome == CFolderClaim::CLAIMED) {
        d.startLock = std::move(claim.m_lock);
        d.Listen(d.startLock);
    }
    // Comes after the check above, which may have turned WINDOW into NO_ANSWER.
    if (claim.m_outcome == CFolderClaim::NO_FOLDER || claim.m_outcome == CFolderClaim::NO_ANSWER)
        d.strClaimProblem = claim.Problem();
    return claim.m_outcome;
}

const std::string& CSingleInstance::ClaimProblem() const {
    return m_pImpl->strClaimProblem;
}

int CSingleInstance::TakeListenError() {
    return std::exchange(m_pImpl->nListenError, 0);
}

// A folder that cannot be opened holds no list the store could open either: the store's
// switch tells why.
bool CSingleInstance::ClaimListFolder(const std::string& listPath) {
    Impl& d = *m_pImpl;
    CFolderLock lock(FolderOf(listPath));
    // Holds() is asked before TryLock(), so a folder already held is not locked or listened on
    // twice.
    if (lock.OpenError() != 0 || d.Holds(lock.Identity()))
        return true;
    if (!lock.TryLock())
        return false;
    d.Listen(lock);
    d.listLocks.push_back(std::move(lock));
    return true;
}

void CSingleInstance::ReleaseListFoldersBut(const std::string& listPath) {
    Impl& d = *m_pImpl;
    const CFileIdentity kept = CFolderLock::IdentityOf(FolderOf(listPath));
    std::erase_if(d.listLocks, [&](const CFolderLock& lock) {
        if (lock.Identity() == kept)
            return false;
        // Done before erase_if drops the lock, after which another program may claim the folder.
        d.server.StopListening(lock.Identity());
        return true;
    });
}

// Raises that came before this was set were answered but called nothing, and are not repeated.
void CSingleInstance::OnCalled(std::function<void(const std::string&)> onCalled) {
    m_pImpl->onCalled = std::move(onCalled);
}

void CSingleInstance::OnRequest(Handler onRequest) {
    m_pImpl->onRequest = std::move(onRequest);
}

/*
 * Runs one thread that polls an eventfd, the listening sockets and the greeted callers together,
 * and hands each completed request with its link to the callback. Listen and StopListening change
 * the shared descriptor lists under m_mutex and then write to the eventfd, so that a poll under
 * way returns and the next round sees the change. The greeted callers are local to the thread and
 * need no lock. The callback runs on that thread outside the lock, so a slow one delays the other
 * callers.
 */
#include "instance/HandOverServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const char* const kProgram = "quivermark 1";

// A caller greeted, whose request is on its way.
struct Caller {
    CHandOverLink link;
    std::chrono::steady_clock::time_point until; // its request is whole by then, or it goes
};

std::pair<std::uint64_t, std::uint64_t> KeyOf(const CFileIdentity& folder) {
    return {folder.m_device, folder.m_inode};
}

} // namespace

// m_thread is declared last, so the thread starts only after the mutex, the lists and the eventfd
// it uses are built.
CHandOverServer::CHandOverServer(const char* pszRole, OnRequest onRequest)
    : m_strRole(pszRole), m_onRequest(std::move(onRequest)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_thread([this](const std::stop_token& stop) { Serve(stop); }) {}

// The stop is requested before the wake: the other way round, the thread could use up the wake,
// see no stop and poll again without limit. Descriptors are closed after the join, when nothing
// polls them.
CHandOverServer::~CHandOverServer() {
    m_thread.request_stop();
    Wake();
    m_thread.join();
    for (const auto& [folder, fd] : m_listening)
        ::close(fd);
    for (const int fd : m_closing)
        ::close(fd);
    ::close(m_wake);
}

bool CHandOverServer::Listen(const CFolderLock& folder) {
    const std::lock_guard lock(m_mutex);
    if (m_listening.contains(KeyOf(folder.Identity())))
        return true;
    const int fd = CHandOverLink::Listen(folder);
    if (fd < 0)
        return false;
    m_listening[KeyOf(folder.Identity())] = fd;
    Wake();
    return true;
}

void CHandOverServer::StopListening(const CFileIdentity& folder) {
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_listening.find(KeyOf(folder)); found != m_listening.end()) {
        // Closed here, its number could be given to another file while the thread still has it in
        // its poll list.
        m_closing.push_back(found->second);
        m_listening.erase(found);
        Wake();
    }
}

bool CHandOverServer::IsGreeting(const CHandOverMessage& message, const char* pszRole) {
    return message.size() == 2 && message[0] == kProgram && message[1] == pszRole;
}

void CHandOverServer::Wake() const {
    const std::uint64_t one = 1;
    // The result can be ignored: a write to this eventfd fails for want of room only when the
    // counter is nearly full, and then it is readable already.
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

// Every caller is served apart, its request read as its bytes come, so that one that sends
// slowly or not at all keeps no other waiting; its time for the whole request is limited.
void CHandOverServer::Serve(const std::stop_token& stop) {
    std::vector<Caller> callers;
    while (!stop.stop_requested()) {
        // The eventfd is at 0, the listening sockets from 1 to nListening, then the callers in
        // their own order: with two sockets, callers[0] is at fds[3].
        std::vector<pollfd> fds = {{m_wake, POLLIN, 0}};
        {
            const std::lock_guard lock(m_mutex);
            for (const int fd : std::exchange(m_closing, {}))
                ::close(fd);
            for (const auto& [folder, fd] : m_listening)
                fds.push_back({fd, POLLIN, 0});
        }
        const std::size_t nListening = fds.size() - 1;
        auto next = std::chrono::steady_clock::time_point::max();
        for (const Caller& caller : callers) {
            fds.push_back({caller.link.Fd(), POLLIN, 0});
            next = std::min(next, caller.until);
        }
        // Without callers there is no deadline to wait for. Rounding up turns 0.4 ms left into 1
        // ms; rounded down to 0, the loop would spin until the deadline.
        const int waitMs = callers.empty() ? -1
                                           : static_cast<int>(std::max<std::int64_t>(
                                                 0, std::chrono::ceil<std::chrono::milliseconds>(
                                                        next - std::chrono::steady_clock::now())
                                                        .count()));
        if (::poll(fds.data(), fds.size(), waitMs) < 0)
            continue;
        // Reading sets the counter back to 0, or the next poll would return at once; without a
        // wake the non-blocking read just fails.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);

        const auto now = std::chrono::steady_clock::now();
        std::vector<Caller> waiting;
        // Callers are gone through before new ones are accepted, while their indexes still match
        // fds. A request completed in this round is taken even when its deadline has passed.
        for (std::size_t i = 0; i < callers.size(); ++i) {
            Caller& caller = callers[i];
            bool bEnded = false;
            std::optional<CHandOverMessage> request;
            if (fds[1 + nListening + i].revents)
                request = caller.link.ReadReady(bEnded);
            if (request)
                m_onRequest(std::move(*request), std::move(caller.link));
            else if (!bEnded && now < caller.until)
                waiting.push_back(std::move(caller));
        }
        callers = std::move(waiting);
        for (std::size_t i = 1; i <= nListening; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            // The descriptor is still open even if StopListening was called since the poll, as
            // only this thread closes it before the join. Without a callback the caller is greeted
            // and its link dropped.
            CHandOverLink link = CHandOverLink::Accept(fds[i].fd);
            // A greeting is a few bytes to a new link: sent at once.
            if (link.IsConnected() && link.Send({kProgram, m_strRole}, 0) && m_onRequest)
                callers.push_back(
                    {std::move(link), now + std::chrono::milliseconds(CHandOverLink::kMessageMs)});
        }
    }
}

/*
 * Answers callers on one background thread, which polls the listening sockets, one per folder,
 * together with an eventfd. Listen and StopListening change the shared socket lists under the
 * mutex, then write to the eventfd so that the loop takes up the change. A caller is greeted, read
 * for one request and handed with its link to the handler, on that same thread, so a slow handler
 * holds up the next caller.
 */
#include "platform/HandOverServer.h"

#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const char* const kProgram = "quivermark 1";
// A caller that was greeted sends its request at once; one that sends nothing does not
// keep the others waiting for long.
constexpr int kRequestMs = 2000;

std::pair<std::uint64_t, std::uint64_t> KeyOf(const CFileIdentity& folder) {
    return {folder.m_device, folder.m_inode};
}

} // namespace

// The thread enters Serve at once, so the members it uses must be declared before m_thread.
CHandOverServer::CHandOverServer(const char* pszRole, OnRequest onRequest)
    : m_strRole(pszRole), m_onRequest(std::move(onRequest)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_thread([this](const std::stop_token& stop) { Serve(stop); }) {}

// The loop polls without a timeout, so a stop request alone would not end it; Wake does. The
// sockets are closed after the join, when nothing polls them.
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
        // Left for the loop to close, since it may be polling this socket right now.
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
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void CHandOverServer::Serve(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        std::vector<pollfd> fds = {{m_wake, POLLIN, 0}};
        {
            const std::lock_guard lock(m_mutex);
            for (const int fd : std::exchange(m_closing, {}))
                ::close(fd);
            for (const auto& [folder, fd] : m_listening)
                fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) <= 0)
            continue;
        std::uint64_t count = 0;
        // Sets the counter back to zero, or poll would return at once in each round. The eventfd
        // is non-blocking, so this does not hang when only a caller came.
        [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents & POLLIN) {
                if (CHandOverLink caller = CHandOverLink::Accept(fds[i].fd); caller.IsConnected())
                    Answer(std::move(caller));
            }
        }
    }
}

void CHandOverServer::Answer(CHandOverLink link) const {
    // The greeting goes out first, even when there is no handler.
    if (!link.Send({kProgram, m_strRole}, 0) || !m_onRequest)
        return;
    if (std::optional<CHandOverMessage> request = link.Receive(kRequestMs))
        m_onRequest(std::move(*request), std::move(link));
}

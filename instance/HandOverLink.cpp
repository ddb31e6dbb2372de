#include "instance/HandOverLink.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

socklen_t AddressOf(const CFolderLock& folder, sockaddr_un& address) {
    const std::string path = folder.SocketPath();
    address = {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool IsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// The decimal number that stands at pos and ends with end, pos moved past end. None while
// the text stops before end; bMalformed when something else stands there, or too large a one.
std::optional<std::size_t> ReadNumber(std::string_view text, std::size_t& pos, char end,
                                      bool& bMalformed) {
    const std::size_t stop = text.find(end, pos);
    if (stop == std::string_view::npos) {
        bMalformed = text.size() - pos > 20;
        return std::nullopt;
    }
    std::size_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + stop, value);
    if (ec != std::errc() || ptr != text.data() + stop || stop == pos ||
        value > CHandOverLink::kMaxMessageBytes) {
        bMalformed = true;
        return std::nullopt;
    }
    pos = stop + 1;
    return value;
}

} // namespace

CHandOverLink::CHandOverLink(int fd) : m_fd(fd) {}

CHandOverLink::~CHandOverLink() {
    if (m_fd >= 0)
        ::close(m_fd);
}

CHandOverLink::CHandOverLink(CHandOverLink&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_received(std::move(other.m_received)) {}

CHandOverLink& CHandOverLink::operator=(CHandOverLink&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    std::swap(m_received, other.m_received);
    return *this;
}

// Not blocking: a holder that never accepts, its queue full, would keep a connect waiting.
CHandOverLink CHandOverLink::Connect(const CFolderLock& folder) {
    sockaddr_un address;
    const socklen_t size = AddressOf(folder, address);
    CHandOverLink link(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!link.IsConnected() || !folder.Private().IsOpen())
        return {};
    if (::connect(link.m_fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        !IsSameUser(link.m_fd))
        return {};
    return link;
}

// A socket there is a killed holder's: the lock is this program's now.
int CHandOverLink::Listen(const CFolderLock& folder) {
    sockaddr_un address;
    const socklen_t size = AddressOf(folder, address);
    // Not blocking: a caller gone before it was accepted leaves nothing to wait for.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

CHandOverLink CHandOverLink::Accept(int listening) {
    CHandOverLink link(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (link.IsConnected() && !IsSameUser(link.m_fd))
        return {};
    return link;
}

// The bytes of a message: their count and a line end, then each field as its length, a
// colon and its bytes.
std::size_t CHandOverLink::BytesOf(const CHandOverMessage& message) {
    std::size_t nBytes = 0;
    for (const std::string& field : message)
        nBytes += std::to_string(field.size()).size() + 1 + field.size();
    return nBytes;
}

bool CHandOverLink::Send(const CHandOverMessage& message, int timeoutMs) {
    if (BytesOf(message) > kMaxMessageBytes)
        return false;
    std::string fields;
    for (const std::string& field : message)
        fields += std::to_string(field.size()) + ":" + field;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return SendAll(std::to_string(fields.size()) + "\n", until) && SendAll(fields, until);
}

bool CHandOverLink::SendAll(std::string_view bytes, std::chrono::steady_clock::time_point until) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd writable = {m_fd, POLLOUT, 0};
        if (n == 0 || errno != EAGAIN || left.count() <= 0 ||
            ::poll(&writable, 1, static_cast<int>(left.count())) < 0)
            return false;
    }
    return true;
}

std::optional<CHandOverMessage> CHandOverLink::Receive(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool bEnded = false;
        if (std::optional<CHandOverMessage> message = ReadReady(bEnded))
            return message;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (bEnded || (timeoutMs >= 0 && left.count() <= 0))
            return std::nullopt;
        pollfd readable = {m_fd, POLLIN, 0};
        if (::poll(&readable, 1, timeoutMs < 0 ? -1 : static_cast<int>(left.count())) < 0 &&
            errno != EINTR)
            return std::nullopt;
    }
}

// A few reads at a time, so that a server that reads many callers in turn gets round to each.
std::optional<CHandOverMessage> CHandOverLink::ReadReady(bool& bEnded) {
    constexpr int kReads = 16;
    for (int reads = 0; reads < kReads && m_fd >= 0;) {
        char buffer[65536];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            m_received.append(buffer, static_cast<std::size_t>(n));
            ++reads;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        bEnded = n == 0 || errno != EAGAIN;
        break;
    }
    bool bMalformed = false;
    std::optional<CHandOverMessage> message = TakeMessage(bMalformed);
    bEnded = bEnded || bMalformed || m_fd < 0;
    return message;
}

// Only once the whole message is there are its fields read: a long one comes in many reads.
std::optional<CHandOverMessage> CHandOverLink::TakeMessage(bool& bMalformed) {
    std::size_t pos = 0;
    const std::optional<std::size_t> size = ReadNumber(m_received, pos, '\n', bMalformed);
    if (!size || m_received.size() - pos < *size)
        return std::nullopt;
    const std::string_view fields = std::string_view(m_received).substr(pos, *size);
    CHandOverMessage message;
    for (std::size_t at = 0; at < fields.size();) {
        const std::optional<std::size_t> length = ReadNumber(fields, at, ':', bMalformed);
        if (!length || *length > fields.size() - at) {
            bMalformed = true;
            return std::nullopt;
        }
        message.emplace_back(fields.substr(at, *length));
        at += *length;
    }
    m_received.erase(0, pos + *size);
    // A long message's buffer goes with it.
    if (m_received.empty())
        std::string().swap(m_received);
    return message;
}

#pragma once

#include "instance/FolderLock.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A message between two programs: its fields, each any bytes.
using CHandOverMessage = std::vector<std::string>;

// A connection between two programs on one folder, over the socket of the folder's lock in
// the user's private folder: only the user's programs can reach it, and only the lock's
// holder answers on it. Both ends check the peer's credentials all the same before they say
// anything. Neither end waits for the other without a time limit, but for a reply.
class CHandOverLink {
public:
    CHandOverLink() = default;
    ~CHandOverLink();
    CHandOverLink(CHandOverLink&& other) noexcept;
    CHandOverLink& operator=(CHandOverLink&& other) noexcept;

    // To the program that holds the folder's lock; not connected when none answers at once
    // (its queue of callers may be full: the caller tries again), or when the one that does
    // is another user's.
    static CHandOverLink Connect(const CFolderLock& folder);
    // A socket that answers on the folder's socket, the lock held; -1 with errno when it
    // cannot be made.
    static int Listen(const CFolderLock& folder);
    // The next caller on a listening socket; not connected when it is another user's.
    static CHandOverLink Accept(int listening);

    // However long a message is, it goes whole within this.
    static constexpr int kMessageMs = 10'000;
    // The longest message: as long as the longest list file, some ten million bookmarks. A
    // longer one is neither sent nor taken.
    static constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 30;
    static std::size_t BytesOf(const CHandOverMessage& message);

    bool IsConnected() const { return m_fd >= 0; }
    // False when the message could not go whole within timeoutMs, or is too long.
    bool Send(const CHandOverMessage& message, int timeoutMs);
    // The next message; none when the peer closed the link or sent something that is not a
    // message, or when it has not come whole within timeoutMs (-1: waits while the peer
    // lives).
    std::optional<CHandOverMessage> Receive(int timeoutMs);
    // The next message when what the peer has sent so far, read without waiting, completes
    // it. bEnded when no message will come: the peer closed the link or sent something that
    // is not a message.
    std::optional<CHandOverMessage> ReadReady(bool& bEnded);
    // To wait on for what the peer sends.
    int Fd() const { return m_fd; }

private:
    explicit CHandOverLink(int fd);
    bool SendAll(std::string_view bytes, std::chrono::steady_clock::time_point until);
    // A message whole at the start of what was read, taken from it.
    std::optional<CHandOverMessage> TakeMessage(bool& bMalformed);

    int m_fd = -1;
    std::string m_received;
};

#pragma once

#include "platform/FileStatus.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A message between two programs: its fields, each any bytes.
using CHandOverMessage = std::vector<std::string>;

// A connection between two programs on one folder, over a socket in Linux's abstract
// namespace named from the user and the folder's identity: nothing on disk to clean up or to
// be left by a killed program, and no limit of a path's length. Both ends check the peer's
// credentials: a program of another user is never spoken to, whatever name it took.
class CHandOverLink {
public:
    CHandOverLink() = default;
    ~CHandOverLink();
    CHandOverLink(CHandOverLink&& other) noexcept;
    CHandOverLink& operator=(CHandOverLink&& other) noexcept;

    // To the program that answers on the folder's name; not connected when none does or when
    // the one that does is another user's.
    static CHandOverLink Connect(const CFileIdentity& folder);
    // A socket that answers on the folder's name; -1 with errno when it cannot be made
    // (EADDRINUSE: another program has the name).
    static int Listen(const CFileIdentity& folder);
    // The next caller on a listening socket; not connected when it is another user's.
    static CHandOverLink Accept(int listening);

    bool IsConnected() const { return m_fd >= 0; }
    bool Send(const CHandOverMessage& message);
    // The next message; none when the peer closed the link or sent something that is not a
    // message, or when it sent nothing for timeoutMs (-1: waits while the peer lives).
    std::optional<CHandOverMessage> Receive(int timeoutMs);

private:
    explicit CHandOverLink(int fd);
    bool SendAll(std::string_view bytes);
    // A message whole at the start of what was read, taken from it.
    std::optional<CHandOverMessage> TakeMessage(bool& bMalformed);

    int m_fd = -1;
    std::string m_received;
};

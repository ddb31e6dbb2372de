#pragma once

// Every read of the files given waits at a gate until the test has looked at it: a test can act
// between two reads of a reader, however fast the reader runs. Built on fanotify's permission
// events, which take CAP_SYS_ADMIN.

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

class ReadGate {
public:
    // beforeRead runs on the gate's own thread before each read of the files goes on.
    ReadGate(const std::vector<std::filesystem::path>& files, std::function<void()> beforeRead)
        : m_beforeRead(std::move(beforeRead)) {
        m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        if (m_fd < 0) {
            m_unavailable = std::string("fanotify: ") + std::strerror(errno);
            return;
        }
        for (const std::filesystem::path& file : files) {
            if (fanotify_mark(m_fd, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) != 0)
                m_unavailable = file.string() + ": " + std::strerror(errno);
        }
        m_stop = eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { Answer(); });
    }
    // Closing the group lets any read still waiting go on.
    ~ReadGate() {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            (void)!write(m_stop, &one, sizeof one);
            m_thread.join();
            close(m_stop);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    // Why reads cannot be held here (not root, or a kernel without the events); empty when
    // they are.
    const std::string& Unavailable() const { return m_unavailable; }

private:
    void Answer() {
        pollfd fds[] = {{m_fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
        while (poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN)) {
            if (!(fds[0].revents & POLLIN))
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (event->mask & FAN_ACCESS_PERM) {
                    m_beforeRead();
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    (void)!write(m_fd, &allow, sizeof allow);
                }
                close(event->fd);
            }
        }
    }

    std::function<void()> m_beforeRead;
    std::string m_unavailable;
    int m_fd = -1;
    int m_stop = -1;
    std::thread m_thread;
};

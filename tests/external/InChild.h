#pragma once

// A read that may hang or run away, done in a child process that is killed when it has not
// ended in time: the test then fails instead of waiting for ever.

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// What run gave in the child, or "hung" when the child had not ended after a few seconds.
inline std::string OutcomeInChild(const std::function<std::string()>& run) {
    int result[2];
    if (pipe(result) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(result[0]);
        const std::string outcome = run();
        (void)!write(result[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(result[1]);
    std::string outcome;
    bool bOpen = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bOpen && std::chrono::steady_clock::now() < until) {
        pollfd fd{result[0], POLLIN, 0};
        if (poll(&fd, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(result[0], buffer, sizeof buffer);
        bOpen = n > 0;
        if (n > 0)
            outcome.append(buffer, static_cast<size_t>(n));
    }
    close(result[0]);
    if (bOpen)
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return bOpen ? "hung" : outcome;
}

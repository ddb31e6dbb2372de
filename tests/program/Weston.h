#pragma once

// A Wayland compositor for the program tests: weston's headless backend, which has no seat and
// so no keyboard, and no xdg-activation either.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// A compositor of the test's own, its socket in the test's runtime folder.
class Weston {
public:
    explicit Weston(const std::filesystem::path& runtime) : m_socket(runtime / "wayland-qm") {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-qm",
                   "--idle-time=0", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Weston() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // True once clients can connect, within 10 s.
    bool ready() const {
        using namespace std::chrono_literals;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            if (std::filesystem::exists(m_socket))
                return true;
        }
        return false;
    }

private:
    std::filesystem::path m_socket;
    pid_t m_pid = -1;
};

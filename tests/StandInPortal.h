#pragma once

// A stand-in for the desktop portal's global shortcuts (stand_in_portal.py beside this file) on
// a session bus of its own (dbus-run-session), for the tests of the summon key where the portal
// binds it, as on Wayland.

#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class StandInPortal {
public:
    StandInPortal() : m_log(m_folder.file("portal.log")) {
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], 0);
            dup2(output[1], 1);
            execlp("dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3",
                   QM_STAND_IN_PORTAL, m_log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        if (FILE* out = fdopen(output[0], "r")) {
            char line[512];
            if (fgets(line, sizeof line, out) && std::string_view(line).starts_with("ready ")) {
                m_address = std::string(line + 6);
                m_address.pop_back();
            }
            std::fclose(out);
        }
    }
    ~StandInPortal() {
        if (m_pid > 0) {
            close(m_input); // the stand-in ends, and the bus with it
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool ready() const { return !m_address.empty(); }
    // Its bus, for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return m_address; }

    // Calls one of the stand-in's own methods, with a text.
    void ask(const std::string& method, const std::string& text) const {
        const std::string command =
            "DBUS_SESSION_BUS_ADDRESS='" + m_address +
            "' dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop "
            "/org/freedesktop/portal/desktop org.quivermark.StandIn." +
            method + " string:'" + text + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The calls made so far, one a line; emptied for the next test.
    std::string calls() const { return readFile(m_log); }
    void forget() const { writeFile(m_log, ""); }

    // True once the log holds text, within 10 s; meanwhile runs while it waits (the window's
    // events, when the window is this process's).
    bool logsSoon(
        const std::string& text, const std::function<void()>& meanwhile = [] {}) const {
        using namespace std::chrono_literals;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
            meanwhile();
            if (calls().find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    TempFolder m_folder;
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    int m_input = -1;
    std::string m_address;
};

#pragma once

// A virtual X server (Xvfb) of a test's own, without a window manager, and the X tools run on
// it: real X11 windows and key events for the program tests.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

inline bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

class XServer {
public:
    XServer() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            // Without -noreset the server resets whenever its last client leaves, and drops
            // the clients still connecting then: a program started as an xdotool call ended
            // could not open the display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                   "-screen", "0", "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes the number and its line end in two writes and dies when the second
        // finds the pipe closed: read up to the line end.
        std::string number;
        char c;
        while (m_pid > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty())
            m_display = ":" + number;
        close(pipeFds[0]);
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return m_display; }

    // What a command run on this display prints.
    std::string output(const std::string& command) const {
        const std::string line = "DISPLAY=" + m_display + " " + command + " 2>/dev/null";
        std::string printed;
        if (FILE* out = popen(line.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, out))
                printed += buffer;
            pclose(out);
        }
        return printed;
    }

    // The first line that a command run on this display prints, or an empty text.
    std::string firstLine(const std::string& command) const {
        const std::string printed = output(command);
        return printed.substr(0, printed.find('\n'));
    }

    // xdotool, given at most 10 s.
    std::string xdotool(const std::string& arguments) const {
        return output("timeout 10 xdotool " + arguments);
    }

    // The first visible window that xdotool finds with these criteria, once there is one;
    // empty after 10 s. Looked for again and again: xdotool gives up its whole search, --sync
    // or not, when a window goes away while it walks the tree, as a popup that Qt makes anew
    // and an input method's windows do.
    std::string findWindow(const std::string& criteria) const {
        using namespace std::chrono_literals;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            const std::string id = firstLine("xdotool search --onlyvisible " + criteria);
            if (!id.empty())
                return id;
        }
        return {};
    }

    // The program's window, in hexadecimal, once it is on the screen; empty after 10 s.
    std::string windowOf(pid_t pid) const {
        const std::string id = findWindow("--pid " + std::to_string(pid));
        if (id.empty())
            return {};
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
        return hex;
    }

    // The program window on top of all others: xwininfo lists the topmost first. Without a
    // window manager, raising is what the X server does at once; giving the focus depends
    // on event times and is left out.
    std::string topWindow() const {
        const std::string line = firstLine("xwininfo -root -children | grep '\"QUIVERMARK\": '");
        return line.substr(line.find_first_not_of(' '),
                           line.find(' ', line.find('0')) - line.find_first_not_of(' '));
    }

    // Nothing gives a new window the focus without a window manager: finds the visible window
    // of that caption (of that process, when pid is given) and focuses it, as the user's
    // click would. False when there is none within 10 s.
    bool focusWindow(const std::string& caption, pid_t pid = 0) const {
        const std::string ofProcess = pid ? "--all --pid " + std::to_string(pid) + " " : "";
        const std::string window = findWindow(ofProcess + "--name '^" + caption + "$'");
        if (window.empty())
            return false;
        xdotool("windowfocus --sync " + window);
        return true;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

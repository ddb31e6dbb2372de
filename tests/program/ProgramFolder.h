#pragma once

// The built program, started in folders of its own on the offscreen platform, each test with
// a runtime folder and a home of its own: its data folder is in that home, and no browser
// profile of the machine is found there.

#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The file once it holds bytes other than these, or them after 10 s.
inline std::string waitForChange(const fs::path& file, const std::string& before) {
    std::string now = before;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         now == before && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms))
        now = readFile(file);
    return now;
}

class ProgramFolder : public testing::Test {
protected:
    void TearDown() override {
        for (const pid_t pid : m_pids) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // The list a start uses when its folder holds none.
    fs::path dataFolder() const { return m_home / ".local/share/quivermark"; }

    // Starts the program in folder (the test's own by default), with env added (a variable
    // without a value removed), with args, and its standard output and error to <name>.out
    // and <name>.err in the runtime folder when a name is given.
    pid_t start(const fs::path& folder = {},
                const std::map<std::string, std::optional<std::string>>& env = {},
                const std::vector<std::string>& args = {}, const std::string& name = {}) {
        const fs::path where = folder.empty() ? m_dir : folder;
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            setenv("HOME", m_home.c_str(), 1);
            for (const char* variable : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
                unsetenv(variable);
            for (const auto& [variable, value] : env)
                value ? setenv(variable.c_str(), value->c_str(), 1) : unsetenv(variable.c_str());
            if (!name.empty()) {
                for (const auto& [fd, suffix] : {std::pair{1, ".out"}, {2, ".err"}}) {
                    const fs::path file = m_runtime / (name + suffix);
                    dup2(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), fd);
                }
            }
            std::vector<char*> argv{const_cast<char*>(QM_PROGRAM)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            if (chdir(where.c_str()) == 0)
                execv(QM_PROGRAM, argv.data());
            _exit(127);
        }
        if (pid > 0)
            m_pids.push_back(pid);
        return pid;
    }

    // Waits until the file holds bytes that stop changing, or gives up after 10 s.
    std::string waitForFile(const char* name) {
        std::string last;
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
            std::string now = readFile(m_dir / name);
            if (!now.empty() && now == last)
                return now;
            last = now;
        }
        return last;
    }

    // Still running after a while: its window is up and waiting for the user.
    bool stillRunning(pid_t pid) {
        std::this_thread::sleep_for(500ms);
        return waitpid(pid, nullptr, WNOHANG) == 0;
    }

    // The exit status once the program ends by itself within 10 s; -1 when it does not.
    int exitStatus(pid_t pid) {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(m_pids, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

private:
    const TempFolder m_dirFolder{"qm-program"};
    const TempFolder m_runtimeFolder{"qm-runtime"};
    const TempFolder m_homeFolder{"qm-home"};

protected:
    const fs::path m_dir = m_dirFolder.path();
    const fs::path m_runtime = m_runtimeFolder.path();
    const fs::path m_home = m_homeFolder.path();
    std::vector<pid_t> m_pids;
};

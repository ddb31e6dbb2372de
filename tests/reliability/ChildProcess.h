#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started in a folder with environment variables added (or
// replaced), its
// standard output on a pipe. A child still running when the object goes is killed.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Blocks until the child writes a byte; false when it ended first.
    bool WaitForByte();
    // Blocks until the child closes its standard output, and gives what it wrote.
    std::string ReadOutput();
    // The exit code, or 128 + the signal that ended it.
    int Wait();
    int Kill();

    // Runs a program to its end and gives its exit code.
    static int Run(const std::vector<std::string>& argv, const std::filesystem::path& folder);

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

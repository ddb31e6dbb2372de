/*
 * Runs a program by fork and exec with its standard output on a pipe. The object holds the child's
 * pid and the pipe's read end; waiting reaps the child and gives up the pid, and the destructor
 * deals with whatever is still held.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& folder) {
    // Everything the child needs is made before the fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int output[2];
    // The flag closes both ends at exec; the copy dup2 makes lacks it, so the program keeps only
    // its standard output.
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        if (::chdir(folder.c_str()) == 0)
            ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(output[1]);
    m_output = output[0];
}

ChildProcess::~ChildProcess() {
    // Wait() sets the pid to -1, so a reaped child's number, which the system may reuse, is not
    // signalled.
    if (m_pid > 0)
        Kill();
    if (m_output >= 0)
        ::close(m_output);
}

bool ChildProcess::WaitForByte() {
    char byte;
    ssize_t count;
    do {
        count = ::read(m_output, &byte, 1);
    } while (count < 0 && errno == EINTR);
    return count == 1;
}

std::string ChildProcess::ReadOutput() {
    std::string output;
    char buffer[4096];
    ssize_t count;
    // An interrupted read gives -1, appended as zero bytes, and the loop goes on.
    while ((count = ::read(m_output, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        output.append(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
    return output;
}

int ChildProcess::Wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // SIGKILL is 9, so a killed child gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ChildProcess::Kill() {
    ::kill(m_pid, SIGKILL);
    // A child that had already ended still gives its own exit code here.
    return Wait();
}

int ChildProcess::Run(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    ChildProcess child(argv, folder);
    return child.Wait();
}

#include "bench/ChildProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

ChildProgram::ChildProgram(const char* program, const std::filesystem::path& folder,
                           const std::vector<std::string>& settings) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const std::string& setting : settings)
            putenv(const_cast<char*>(setting.c_str()));
        if (chdir(folder.c_str()) == 0)
            execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    m_output = fdopen(fds[0], "r");
}

ChildProgram::~ChildProgram() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output)
        fclose(m_output);
}

bool ChildProgram::ReadLine(std::string& line) {
    line.clear();
    if (!m_output)
        return false;
    for (int ch; (ch = std::fgetc(m_output)) != EOF;) {
        if (ch == '\n')
            return true;
        line += static_cast<char>(ch);
    }
    // Output that ends without a newline still gives its last line.
    return !line.empty();
}

double SecondsToFirstPaint(const char* program, const std::filesystem::path& folder) {
    const auto start = std::chrono::steady_clock::now();
    ChildProgram child(program, folder, {"QT_LOGGING_RULES=qt.widgets.painting=true"});
    for (std::string line; child.ReadLine(line);) {
        if (line.find("Flushing top level") != std::string::npos)
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return -1;
}

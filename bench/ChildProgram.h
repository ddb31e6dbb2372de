#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// A program started as a process of its own in folder, on the offscreen platform unless the
// settings ("NAME=value", added to its environment) say otherwise; what it writes to its
// standard output and error is read line by line.
class ChildProgram {
public:
    ChildProgram(const char* program, const std::filesystem::path& folder,
                 const std::vector<std::string>& settings = {});
    ~ChildProgram(); // ends the program (SIGTERM) and waits for it
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // The next line without its end; false once the program has closed its output.
    bool ReadLine(std::string& line);

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
};

// Seconds from starting program in folder until its first painted window, as Qt's painting log
// on its standard error tells; -1 when it painted none.
double SecondsToFirstPaint(const char* program, const std::filesystem::path& folder);

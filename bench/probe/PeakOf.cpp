// Runs a program with its arguments, its output dropped, and prints its peak resident memory
// in KiB. A process forked from a benchmark would count the benchmark's memory in its peak: a
// child's peak starts from that of the process it was forked from, exec or no exec. This one
// is small. Exits with the program's status, 127 when it could not be started.
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 127;
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return 127;
    std::printf("%ld\n", usage.ru_maxrss);
    return WEXITSTATUS(status);
}

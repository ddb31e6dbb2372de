// The second user of the race test, run as another user in a folder both can write. Until
// a file named "stop" appears there, it flips LIST between a list of its own, left there
// 50 ms each time, and links to each VICTIM; all the while it tries to read every new file
// the program makes beside LIST, and exchanges those it may with a link to the first victim. Then
// it writes "flips F swaps S reads R looks L" to the file "report": R counts new files of the
// program that it could open for reading while they were still the program's.
//
//   qm_swapper LIST VICTIM...
#include "tests/ListFile.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string list = argv[1];
    const std::vector<std::string> victims(argv + 2, argv + argc);
    long flips = 0;
    long swaps = 0;
    long reads = 0;
    long looks = 0;
    // Tries to read each new file of the program beside LIST, and exchanges it with a link.
    const auto lookAtNewFiles = [&] {
        DIR* folder = ::opendir(".");
        if (!folder)
            return false;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string_view name = entry->d_name;
            struct stat status;
            if (!name.starts_with(list + ".") || !name.ends_with(".tmp") ||
                ::lstat(entry->d_name, &status) != 0 || status.st_uid == ::getuid())
                continue;
            ++looks;
            // A file that the program has given to this user (the owner of the list it
            // replaces), complete, is no read of the program's file.
            const int fd = ::open(entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0) {
                reads += ::fstat(fd, &status) == 0 && status.st_uid != ::getuid();
                ::close(fd);
            }
            ::unlink("swap.tmp");
            if (::symlink(victims.front().c_str(), "swap.tmp") == 0)
                swaps += ::renameat2(AT_FDCWD, "swap.tmp", AT_FDCWD, entry->d_name,
                                     RENAME_EXCHANGE) == 0;
        }
        ::closedir(folder);
        return true;
    };
    while (::access("stop", F_OK) != 0) {
        if (FILE* decoy = std::fopen("decoy.tmp", "wb")) {
            std::fputs(listFile({{"chosen by another user", "http://decoy/"}}).c_str(), decoy);
            std::fclose(decoy);
            flips += ::rename("decoy.tmp", list.c_str()) == 0;
        }
        // Long enough for a save to read the decoy, pass its checks and write its new file.
        for (const auto until = Clock::now() + std::chrono::milliseconds(50);
             Clock::now() < until;) {
            if (!lookAtNewFiles())
                return 3;
        }
        for (const std::string& victim : victims) {
            ::unlink("link.tmp");
            if (::symlink(victim.c_str(), "link.tmp") == 0)
                flips += ::rename("link.tmp", list.c_str()) == 0;
        }
        if (!lookAtNewFiles())
            return 3;
    }
    FILE* report = std::fopen("report", "w");
    if (!report)
        return 4;
    std::fprintf(report, "flips %ld swaps %ld reads %ld looks %ld\n", flips, swaps, reads, looks);
    std::fclose(report);
    return 0;
}

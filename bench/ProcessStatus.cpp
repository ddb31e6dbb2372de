/*
 * Reads and resets this process's own memory figures through /proc/self.
 */
#include "bench/ProcessStatus.h"

#include <fstream>

long StatusKiB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon keeps longer names from matching; stol skips the padding and stops before
        // "kB".
        if (line.starts_with(name + ":"))
            return std::stol(line.substr(name.size() + 1));
    }
    return 0;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

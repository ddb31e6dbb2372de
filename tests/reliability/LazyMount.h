#pragma once

#include "ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The test file system (qm_lazyfs) mounted over a backing folder, which stands for the disk,
// the power cut after the given step (0: never). Unmounted when the object goes.
class LazyMount {
public:
    LazyMount(const std::filesystem::path& backing, const std::filesystem::path& mountPoint,
              size_t cutAfter);
    ~LazyMount();
    LazyMount(const LazyMount&) = delete;
    LazyMount& operator=(const LazyMount&) = delete;

    // Why no file system of the user's can be mounted here; empty when one can.
    static std::string Unavailable();
    bool Mounted() const { return m_bMounted; }
    // Unmounts and gives the steps the file system saw, a description each. The backing
    // folder then holds what the disk does: all of it, or what was synced before the cut,
    // as the file system mounted again after a reboot would show it.
    std::vector<std::string> Unmount();

private:
    std::filesystem::path m_mountPoint;
    std::filesystem::path m_report;
    std::unique_ptr<ChildProcess> m_fileSystem;
    bool m_bMounted = false;
};

/*
 * Runs the file system as a child process and keeps in m_bMounted whether the byte it waits for
 * came, which tells the destructor if there is still something to unmount. The child's list of
 * steps goes to a file beside the mount point, named after it, and Unmount reads it back.
 */
#include "LazyMount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

LazyMount::LazyMount(const fs::path& backing, const fs::path& mountPoint, size_t cutAfter)
    : m_mountPoint(mountPoint), m_report(mountPoint.string() + ".steps") {
    fs::create_directories(mountPoint);
    // Steps left by an earlier mount at the same point must not be taken for this one's.
    fs::remove(m_report);
    m_fileSystem = std::make_unique<ChildProcess>(
        std::vector<std::string>{QM_LAZYFS, "--cut-after=" + std::to_string(cutAfter),
                                 "--report=" + m_report.string(), backing.string(),
                                 mountPoint.string()},
        fs::current_path());
    m_bMounted = m_fileSystem->WaitForByte();
}

LazyMount::~LazyMount() {
    if (m_bMounted)
        Unmount();
}

std::string LazyMount::Unavailable() {
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::string("/dev/fuse cannot be opened here: ") + std::strerror(errno);
    ::close(fd);
    if (ChildProcess::Run({"fusermount3", "-V"}, fs::current_path()) != 0)
        return "fusermount3 is missing (Debian's fuse3)";
    return {};
}

std::vector<std::string> LazyMount::Unmount() {
    // Cleared first, so that the destructor does not unmount a second time.
    m_bMounted = false;
    // A mount still in use goes once it is no longer.
    if (ChildProcess::Run({"fusermount3", "-u", m_mountPoint.string()}, fs::current_path()) != 0)
        ChildProcess::Run({"fusermount3", "-uz", m_mountPoint.string()}, fs::current_path());
    // The report is read once the child has ended, so that its last steps are in it.
    m_fileSystem->Wait();
    std::vector<std::string> steps;
    std::ifstream report(m_report);
    for (std::string line; std::getline(report, line);)
        steps.push_back(line);
    return steps;
}

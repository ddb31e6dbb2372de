#include "os/ReplaceFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using StaleTempFileTest = TempFolderTest;
namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(StaleTempFileTest, ASaveRemovesOnlyOldNewFilesOfItsFileLeftByEndedProcesses) {
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    std::set<std::string> kept = {
        "list.qvl",
        "list.qvl." + running + "-0.tmp", // a save under way in another process
        "other.qvl." + ended + "-0.tmp",  // another file's
        "list.qvl." + ended + "-0.tmp.bak",
        "list.qvl." + ended + ".tmp",
        "list.qvl.x" + ended + "-0.tmp",
        "list.qvl-" + ended + "-0.tmp",
    };
    // Old enough to be left by a killed save, not one that a sync tool is bringing in.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const std::string& name : kept) {
        writeFile(name, "kept");
        fs::last_write_time(name, old);
    }
    // Another user's, under a name this file's saves make: not ours to remove, even for root.
    if (geteuid() == 0) {
        const std::string foreign = "list.qvl." + ended + "-f.tmp";
        writeFile(foreign, "theirs");
        fs::last_write_time(foreign, old);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        kept.insert(foreign);
    }
    for (const std::string& name : {"list.qvl." + ended + "-0.tmp", "list.qvl." + ended + "-7.tmp",
                                    "list.qvl." + self + "-0.tmp"}) {
        writeFile(name, "stale");
        fs::last_write_time(name, old);
    }
    // Written a moment ago on another machine, whose process ids mean nothing here.
    const std::set<std::string> recent = {"list.qvl." + ended + "-a.tmp",
                                          "list.qvl." + self + "-b.tmp"};
    for (const std::string& name : recent)
        writeFile(name, "arriving");
    std::set<std::string> left = kept;
    left.insert(recent.begin(), recent.end());

    CReplaceFile file("list.qvl");
    file.WriteString("new\n");
    file.Commit();
    EXPECT_EQ(Names(m_folder), left);
    EXPECT_EQ(readFile("list.qvl"), "new\r\n");
}

} // namespace

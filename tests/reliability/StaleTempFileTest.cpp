#include "platform/ReplaceFile.h"
#include "tests/unit/TempFolder.h"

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

TEST_F(StaleTempFileTest, ASaveRemovesOnlyNewFilesOfItsFileLeftByEndedProcesses) {
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    const std::set<std::string> kept = {
        "list.qvl",
        "list.qvl." + running + "-0.tmp", // a save under way in another process
        "other.qvl." + ended + "-0.tmp",  // another file's
        "list.qvl." + ended + "-0.tmp.bak",
        "list.qvl." + ended + ".tmp",
        "list.qvl.x" + ended + "-0.tmp",
        "list.qvl-" + ended + "-0.tmp",
    };
    for (const std::string& name : kept)
        WriteBytes(name, "kept");
    for (const std::string& name : {"list.qvl." + ended + "-0.tmp", "list.qvl." + ended + "-7.tmp",
                                    "list.qvl." + self + "-0.tmp"})
        WriteBytes(name, "stale");

    CReplaceFile file("list.qvl");
    file.WriteString("new\n");
    file.Commit();
    EXPECT_EQ(Names(m_folder), kept);
    EXPECT_EQ(ReadBytes("list.qvl"), "new\r\n");
}

} // namespace

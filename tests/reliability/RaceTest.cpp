#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "StoreFolderTest.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using RaceTest = StoreFolderTest;
namespace fs = std::filesystem;

constexpr int kSaves = 200;
const std::vector<std::string> kAsNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                            "--clear-groups"};

// A second user who may write the list's folder flips the list between a list of its own
// and links to the user's other files, and swaps the new files of the saves, while the
// program saves again and again. No file but the list changes, and none of the program's
// new files is ever readable by that user. In a sticky folder it cannot touch the program's
// files; in a plain one it can rename anything.
TEST_F(RaceTest, AnotherUserRacingTheSavesChangesNoFileButTheList) {
    if (geteuid() != 0)
        GTEST_SKIP() << "starting a second user (setpriv) takes root";
    std::vector<std::string> probe = kAsNobody;
    probe.push_back("true");
    if (ChildProcess::Run(probe, m_folder) != 0)
        GTEST_SKIP() << "setpriv is missing or cannot run a child as nobody here";

    fs::permissions(m_folder, fs::perms(0755));
    const fs::path swapper = m_folder / "qm_swapper";
    fs::copy_file(QM_SWAPPER, swapper);
    fs::permissions(swapper, fs::perms(0755));
    const fs::path mine = m_folder / "mine";
    fs::create_directory(mine);
    writeFile(mine / "secret.key", "the user's key\n");
    writeFile(mine / "other.qvl", generation::ListBytes(0)); // passes the check if read
    for (const char* name : {"secret.key", "other.qvl"})
        fs::permissions(mine / name, fs::perms(0600));
    const std::string before = SnapshotOf(mine);

    for (const auto& [label, mode] : {std::pair{"sticky 1777", 01777}, {"plain 0777", 0777}}) {
        const fs::path shared = m_folder / label;
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(mode));
        writeFile(shared / "url.ini", generation::SettingsBytes(0));
        std::vector<std::string> command = kAsNobody;
        command.insert(command.end(), {swapper.string(), "url.qvl", (mine / "secret.key").string(),
                                       (mine / "other.qvl").string()});
        ChildProcess other(command, shared);
        while (!fs::exists(fs::symlink_status(shared / "url.qvl")))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        ChildProcess program({QM_STORE_CHILD, "--tally", "--merge", "list", std::to_string(kSaves)},
                             shared);
        std::istringstream tally(program.ReadOutput());
        program.Wait();
        long saved = 0, refused = 0;
        tally >> saved >> refused;
        writeFile(shared / "stop", "");
        ASSERT_EQ(other.Wait(), 0) << label;
        std::istringstream report(readFile(shared / "report"));
        std::string word;
        long flips = 0, swaps = 0, reads = 0, looks = 0;
        report >> word >> flips >> word >> swaps >> word >> reads >> word >> looks;

        EXPECT_EQ(SnapshotOf(mine), before) << label;
        EXPECT_EQ(reads, 0) << label;
        EXPECT_GT(flips, 0) << label;
        EXPECT_EQ(saved + refused, kSaves) << label;
        std::printf("figure: %d saves in a %s folder against another user (%ld flips of the "
                    "list, %ld of %ld new files swapped): %ld went through, %ld refused; the "
                    "user's other files %s; %ld new files readable by that user\n",
                    kSaves, label, flips, swaps, looks, saved, refused,
                    SnapshotOf(mine) == before ? "byte-identical with their modes" : "CHANGED",
                    reads);
    }
}

} // namespace

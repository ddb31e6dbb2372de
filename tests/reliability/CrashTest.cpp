#include "ChildProcess.h"
#include "StoreFolderTest.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

namespace {

using CrashTest = StoreFolderTest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kKills = 300;

// True when the file holds one of the two generations the child saves, exactly.
bool IsWhole(const std::string& bytes, std::string (*bytesOf)(int)) {
    return bytes == bytesOf(1) || bytes == bytesOf(2);
}

TEST_F(CrashTest, AKilledSaveLeavesEachFileWholeAndTheNextSaveClearsItsNewFile) {
    ASSERT_GE(generation::ListBytes(1).size(), 1u << 20);
    PutGeneration(2);

    // The time of one round (list and settings saved) sets the range of the kill moments.
    const auto start = Clock::now();
    ASSERT_EQ(ChildProcess::Run({QM_STORE_CHILD, "both", "4"}, m_folder), 0);
    const auto round = (Clock::now() - start) / 4;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> delay(0, 2 * round.count());
    int whole = 0;
    int insideASave = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        ChildProcess child({QM_STORE_CHILD, "--ready", "both", "forever"}, m_folder);
        ASSERT_TRUE(child.WaitForByte()) << "the child ended before it was ready";
        std::this_thread::sleep_for(Clock::duration(delay(random)));
        ASSERT_EQ(child.Kill(), 128 + SIGKILL) << "the child ended on its own";

        const bool bWhole = IsWhole(readFile("url.qvl"), generation::ListBytes) &&
                            IsWhole(readFile("url.ini"), generation::SettingsBytes);
        whole += bWhole;
        EXPECT_TRUE(bWhole) << "kill " << kill << ": list of " << fs::file_size("url.qvl")
                            << " bytes, settings of " << fs::file_size("url.ini") << " bytes";
        // A kill inside a save leaves that save's new file; a save of the same file an hour
        // later removes it, so there is never more than one for each file once the hour has
        // passed, as it does here between kills.
        const std::vector<std::string> others = OtherFiles();
        insideASave += !others.empty();
        const auto isNewFileOf = [&](const char* file) {
            return [file](const std::string& name) { return name.starts_with(file); };
        };
        EXPECT_LE(std::count_if(others.begin(), others.end(), isNewFileOf("url.qvl.")), 1);
        EXPECT_LE(std::count_if(others.begin(), others.end(), isNewFileOf("url.ini.")), 1);
        EXPECT_EQ(std::count_if(others.begin(), others.end(), isNewFileOf("url.")),
                  static_cast<long>(others.size()))
            << testing::PrintToString(others);
        for (const std::string& name : others)
            fs::last_write_time(m_folder / name, fs::file_time_type::clock::now() - 2h);
    }
    ASSERT_EQ(ChildProcess::Run({QM_STORE_CHILD, "both", "1"}, m_folder), 0);
    EXPECT_TRUE(OtherFiles().empty()) << testing::PrintToString(OtherFiles());

    std::printf("figure: SIGKILLs: %d of %d left both files whole; %d landed inside a save\n",
                whole, kKills, insideASave);
    RecordProperty("kills", kKills);
    RecordProperty("whole", whole);
    RecordProperty("insideASave", insideASave);
    // Kills that miss every save prove nothing.
    EXPECT_GE(insideASave, kKills / 10);
}

} // namespace

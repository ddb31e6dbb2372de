/*
 * Checks that RunInParts runs each part once, reuses its threads, passes on a part's exception and
 * works in a forked child. ThreadsOfParts forces the parts onto separate threads and returns their
 * ids, which are compared with those the process already had.
 */
#include "threads/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t kParts = 8;

// The threads other than this one that ran a call's parts.
std::set<pid_t> ThreadsOfParts() {
    std::mutex lock;
    std::set<pid_t> threads;
    std::latch allRunning(kParts); // every part on a thread of its own, side by side
    // No part passes the latch until all 8 have arrived, so two parts sharing a thread would hang
    // here. The caller runs one part itself, which leaves 7 ids once its own is erased.
    RunInParts(kParts, [&](std::size_t) {
        allRunning.arrive_and_wait();
        const std::lock_guard guard(lock);
        threads.insert(gettid());
    });
    threads.erase(gettid());
    return threads;
}

std::set<pid_t> ThreadsOfThisProcess() {
    std::set<pid_t> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(std::stoi(task.path().filename().string()));
    return threads;
}

TEST(ParallelTest, LaterCallsRunTheirPartsOnThreadsThatWereThere) {
    EXPECT_EQ(ThreadsOfParts().size(), kParts - 1);
    const std::set<pid_t> there = ThreadsOfThisProcess();
    for (int call = 0; call < 20; ++call) {
        for (const pid_t thread : ThreadsOfParts())
            EXPECT_TRUE(there.contains(thread)) << "thread " << thread << " is new";
    }
}

TEST(ParallelTest, EachPartRunsOnceWhenCallsRunSideBySideAndInsideParts) {
    // One counter for each caller, outer part and inner part: 3 * 8 * 8 = 192. The last index is
    // (2 * 8 + 7) * 8 + 7 = 191.
    std::vector<std::atomic<int>> runs(3 * kParts * kParts);
    std::vector<std::jthread> callers;
    for (std::size_t caller = 0; caller < 3; ++caller) {
        callers.emplace_back([&, caller] {
            RunInParts(kParts, [&](std::size_t k) {
                RunInParts(kParts,
                           [&](std::size_t j) { ++runs[(caller * kParts + k) * kParts + j]; });
            });
        });
    }
    // Destroying the jthreads joins them, so the counters are final when read.
    callers.clear();
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count.load(), 1);
}

TEST(ParallelTest, APartsErrorIsRaisedOnceEveryPartHasEnded) {
    std::atomic<int> ended = 0;
    EXPECT_THROW(RunInParts(kParts,
                            [&](std::size_t k) {
                                // Part 3 throws at once while the others sleep; an error raised
                                // before they end would leave the count below 7.
                                if (k == 3)
                                    throw std::runtime_error("part 3");
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                ++ended;
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), static_cast<int>(kParts) - 1);
}

// The child has none of the threads parked in its parent.
TEST(ParallelTest, AForkedChildRunsItsOwnParts) {
    // Makes sure the parent has threads to park before the fork, which copies only the calling
    // thread.
    ThreadsOfParts();
    const pid_t pid = fork();
    if (pid == 0) {
        // A child stuck waiting for absent threads is ended by SIGALRM, so waitpid returns.
        alarm(10);
        std::atomic<int> runs = 0;
        RunInParts(kParts, [&](std::size_t) { ++runs; });
        _exit(runs == static_cast<int>(kParts) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "");
}

} // namespace

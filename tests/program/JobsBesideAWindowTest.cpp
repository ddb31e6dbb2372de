// Command-line imports and a window started together on one folder: the jobs queue on the
// folder's lock or hand their bookmarks to the window, and the window waits for a job that
// holds the folder instead of taking it for a hang.

#include "ProgramFolder.h"
#include "tests/ImportSources.h"

#include <cstdio>

namespace {

constexpr int kRounds = 3;
constexpr int kJobs = 4;
constexpr int kEntries = 100'000; // each job's load and save takes a while
constexpr int kPerSource = 50;

using JobsBesideAWindow = ProgramFolder;

// Each round puts the same list back, starts the jobs and then the window, and waits for the jobs
// before it reads the list they share. Checks are EXPECTs, so a failed one still lets the round
// stop its window and the later rounds run.
TEST_F(JobsBesideAWindow, EveryEntryIsKeptEveryReportTrueAndTheWindowComesUp) {
    const std::string list = longList(kEntries);
    for (int source = 1; source <= kJobs; ++source)
        writeFile(m_dir / ("s" + std::to_string(source) + ".html"), sourceHtml(source, kPerSource));
    // A nullopt makes start() unset the variable, undoing the offscreen platform it sets first.
    // The window below passes no such map and keeps it.
    const std::map<std::string, std::optional<std::string>> noDisplay = {
        {"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
    int nKept = 0;
    int nTrue = 0;
    int nWindowWaited = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Drops the last round's imports, which would otherwise count as kept in this one.
        writeFile(m_dir / "url.qvl", list);
        std::vector<pid_t> jobs;
        for (int source = 1; source <= kJobs; ++source) {
            const std::string name = "s" + std::to_string(source) + ".html";
            jobs.push_back(start(m_dir, noDisplay, {"--import=" + name}, name));
        }
        // A head start for the jobs, so that the window can meet a folder already held. Timing
        // decides whether it does, so waiting is counted below and not required.
        std::this_thread::sleep_for(20ms);
        const pid_t window = start(m_dir, {}, {}, "window");

        for (int source = 1; source <= kJobs; ++source) {
            const std::string name = "s" + std::to_string(source) + ".html";
            // The exit status comes first: the report is complete only once its job has ended.
            const bool bTrue =
                exitStatus(jobs[source - 1]) == 0 &&
                readFile(m_runtime / (name + ".out")) ==
                    name + ": " + std::to_string(kPerSource) + "件のブックマークを追加しました。\n";
            EXPECT_TRUE(bTrue) << readFile(m_runtime / (name + ".out"))
                               << readFile(m_runtime / (name + ".err"));
            nTrue += bTrue;
        }
        const std::string now = readFile(m_dir / "url.qvl");
        for (int source = 1; source <= kJobs; ++source) {
            int onDisk = 0;
            // The line breaks on both sides keep a URL from matching as the start of a longer one.
            for (int k = 0; k < kPerSource; ++k)
                onDisk += now.find("\r\n" + sourceUrl(source, k) + "\r\n") != std::string::npos;
            EXPECT_EQ(onDisk, kPerSource) << "s" << source;
            nKept += onDisk == kPerSource;
        }
        EXPECT_TRUE(now.starts_with(list));
        EXPECT_TRUE(stillRunning(window)) << readFile(m_runtime / "window.err");
        const std::string waited = readFile(m_runtime / "window.err");
        EXPECT_EQ(waited.find("応答がありません"), std::string::npos) << waited;
        nWindowWaited += waited.find("取り込みが終わるのを待っています") != std::string::npos;
        kill(window, SIGTERM);
        // Reaps the window before the next round rewrites the list, and takes its pid off the ones
        // TearDown() signals.
        exitStatus(window);
    }
    std::printf("figure: %d rounds of %d imports and a window started together on a %d-entry "
                "list: %d of %d sources kept whole, %d of %d reports true, the window up in "
                "every round (%d of them after waiting for a job)\n",
                kRounds, kJobs, kEntries, nKept, kRounds * kJobs, nTrue, kRounds * kJobs,
                nWindowWaited);
}

} // namespace

// Imports started at once into one folder's list, as scripts and cron jobs do: every source's
// entries reach the file, and every report is true.

#include "ProgramFolder.h"
#include "tests/ImportSources.h"

#include <cstdio>

namespace {

// Each round resets the list, starts all the imports, waits for them, then checks exit status,
// printed count and list content source by source. Two totals run across the rounds, up to 5 × 4 =
// 20 each.
constexpr int kRounds = 5;
constexpr int kImports = 4;
constexpr int kEntries = 100'000;
constexpr int kPerSource = 200;

using ConcurrentImport = ProgramFolder;

TEST_F(ConcurrentImport, FourImportsAtOnceKeepEverySourcesEntriesAndTellTheTruth) {
    const std::string list = longList(kEntries);
    int kept = 0;
    int trueReports = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Without this reset, entries left by the previous round would hide a loss in this one.
        writeFile(m_dir / "url.qvl", list);
        for (int source = 1; source <= kImports; ++source)
            writeFile(m_dir / ("s" + std::to_string(source) + ".html"),
                      sourceHtml(source, kPerSource));
        // Without a display; standard output and error to sN.html.out and .err.
        std::vector<pid_t> pids;
        for (int source = 1; source <= kImports; ++source) {
            const std::string name = "s" + std::to_string(source) + ".html";
            pids.push_back(start(m_dir,
                                 {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}},
                                 {"--import=" + name}, name));
        }
        std::vector<int> statuses;
        // Reading the list before the last exit could miss a late write. Statuses keep start
        // order, so source 1 is at index 0.
        for (const pid_t pid : pids)
            statuses.push_back(exitStatus(pid));

        const std::string now = readFile(m_dir / "url.qvl");
        for (int source = 1; source <= kImports; ++source) {
            const std::string name = "s" + std::to_string(source) + ".html";
            const std::string report = readFile(m_runtime / (name + ".out"));
            int onDisk = 0;
            // The line breaks on both sides match a whole line, so a URL that merely begins a
            // longer one does not count. A duplicate still counts once.
            for (int k = 0; k < kPerSource; ++k)
                onDisk += now.find("\r\n" + sourceUrl(source, k) + "\r\n") != std::string::npos;
            kept += onDisk == kPerSource;
            // Truth is measured against the file, not against kPerSource: with 150 of 200 entries
            // on disk, a report of 150 is true and one of 200 false, though the count check fails
            // either way.
            const bool bTrue =
                statuses[source - 1] == 0 && report == name + ": " + std::to_string(onDisk) +
                                                           "件のブックマークを追加しました。\n";
            trueReports += bTrue;
            EXPECT_EQ(onDisk, kPerSource) << "round " << round << ", " << name;
            EXPECT_TRUE(bTrue) << "round " << round << ": " << report;
        }
        // The old list must remain byte for byte at the front; the sources may follow in any
        // order.
        EXPECT_TRUE(now.starts_with(list)) << "round " << round;
    }
    std::printf("figure: %d imports in %d rounds of %d at once into a %d-entry list: %d kept "
                "their source's entries, %d reports true\n",
                kRounds * kImports, kRounds, kImports, kEntries, kept, trueReports);
}

} // namespace

// Imports started at once into one folder's list, as scripts and cron jobs do: every source's
// entries reach the file, and every report is true.

#include "ProgramFolder.h"
#include "tests/ImportSources.h"

#include <cstdio>
#include <fcntl.h>

namespace {

constexpr int kRounds = 5;
constexpr int kImports = 4;
constexpr int kEntries = 100'000;
constexpr int kPerSource = 200;

class ConcurrentImport : public ProgramFolder {
protected:
    // Starts `quivermark --import=sN.html` in the folder, without a display, its standard
    // output and error to files of the runtime folder.
    pid_t startImport(int source) {
        const std::string name = "s" + std::to_string(source) + ".html";
        const std::string out = (m_runtime / (name + ".out")).string();
        const std::string arg = "--import=" + name;
        const pid_t pid = fork();
        if (pid == 0) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            if (chdir(m_dir.c_str()) == 0)
                execl(QM_PROGRAM, QM_PROGRAM, arg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
};

TEST_F(ConcurrentImport, FourImportsAtOnceKeepEverySourcesEntriesAndTellTheTruth) {
    std::string list = "[QUIVERMARK LIST]\r\n";
    for (int i = 0; i < kEntries; ++i)
        list +=
            "Entry " + std::to_string(i) + "\r\nhttps://list.example/" + std::to_string(i) + "\r\n";
    int kept = 0;
    int trueReports = 0;
    for (int round = 0; round < kRounds; ++round) {
        writeFile(m_dir / "url.qvl", list);
        for (int source = 1; source <= kImports; ++source)
            writeFile(m_dir / ("s" + std::to_string(source) + ".html"),
                      sourceHtml(source, kPerSource));
        std::vector<pid_t> pids;
        for (int source = 1; source <= kImports; ++source)
            pids.push_back(startImport(source));
        std::vector<int> statuses;
        for (const pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }

        const std::string now = readFile(m_dir / "url.qvl");
        for (int source = 1; source <= kImports; ++source) {
            const std::string name = "s" + std::to_string(source) + ".html";
            const std::string report = readFile(m_runtime / (name + ".out"));
            int onDisk = 0;
            for (int k = 0; k < kPerSource; ++k)
                onDisk += now.find("\r\n" + sourceUrl(source, k) + "\r\n") != std::string::npos;
            kept += onDisk == kPerSource;
            const bool bTrue =
                statuses[source - 1] == 0 && report == name + ": " + std::to_string(onDisk) +
                                                           "件のブックマークを追加しました。\n";
            trueReports += bTrue;
            EXPECT_EQ(onDisk, kPerSource) << "round " << round << ", " << name;
            EXPECT_TRUE(bTrue) << "round " << round << ": " << report;
        }
        EXPECT_TRUE(now.starts_with(list)) << "round " << round;
    }
    std::printf("figure: %d imports in %d rounds of %d at once into a %d-entry list: %d kept "
                "their source's entries, %d reports true\n",
                kRounds * kImports, kRounds, kImports, kEntries, kept, trueReports);
}

} // namespace

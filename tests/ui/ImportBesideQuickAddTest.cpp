// The window's quick adds while the built program imports into the same long list from the
// command line, one import after another: every entry of both reaches the file.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ImportSources.h"
#include "tests/ListFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

#ifdef __SANITIZE_ADDRESS__
constexpr int kEntries = 30'000; // the sanitized program takes ten times as long
#else
constexpr int kEntries = 300'000;
#endif
constexpr int kQuickAdds = 12;
constexpr int kAddsPerWindow = 2;
constexpr int kSources = 40;
constexpr int kPerSource = 50;

void writeSources(const fs::path& folder) {
    for (int source = 1; source <= kSources; ++source)
        writeFile(folder / ("s" + std::to_string(source) + ".html"),
                  sourceHtml(source, kPerSource));
}

// Imports s1.html, s2.html, ... in the folder one after another until "stop" appears there,
// each report appended to the log.
pid_t startImports(const fs::path& folder, const fs::path& log) {
    const std::string loop = "i=0; while [ ! -e stop ] && [ $i -lt " + std::to_string(kSources) +
                             " ]; do i=$((i+1)); \"$0\" --import=s$i.html >>\"$1\" 2>&1 || "
                             "echo \"failed: $i\" >>\"$1\"; done";
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (chdir(folder.c_str()) == 0)
            execl("/bin/sh", "sh", "-c", loop.c_str(), QM_PROGRAM, log.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Lets the window run for ms, or until done() holds.
void letRun(
    int ms, const std::function<bool()>& done = [] { return false; }) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ImportBesideQuickAddTest, QuickAddsDuringImportsIntoALongListAreAllKept) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(numbered(kEntries)));
    writeSources(cwd.path());
    const fs::path log = cwd.path().parent_path() / (cwd.path().filename().string() + ".log");
    const pid_t imports = startImports(cwd.path(), log);

    // Each quick add lands while an import runs: soon after the one before it has ended and
    // the next one has started. A window of its own for each few, so that no script runs long.
    for (int first = 0; first < kQuickAdds; first += kAddsPerWindow) {
        UiScript script;
        script.then([&](QWidget* w) {
            for (int i = first; i < first + kAddsPerWindow; ++i) {
                letRun(5000, [&] { return countOf(readFile(log), "\n") > i; });
                letRun(150);
                click(control(w, IDC_ADD));
            }
            pressKey(w, Qt::Key_Escape);
        });
        for (int i = first; i < first + kAddsPerWindow; ++i) {
            script.then([i](QWidget* entry) {
                typeText(control(entry, IDC_ENTRY_TITLE), QString("Quick %1").arg(i));
                typeText(control(entry, IDC_ENTRY_URL), QString("quick-%1.example").arg(i));
                click(control(entry, IDOK));
            });
        }
        CLauncherDlg dlg;
        script.run([&] { dlg.DoModal(); });
    }
    writeFile(cwd.file("stop"), "");
    waitpid(imports, nullptr, 0);

    const std::string list = readFile(cwd.file("url.qvl"));
    std::set<std::string> lines;
    for (size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.insert(list.substr(at, end - at));
    int kept = 0;
    for (int i = 0; i < kQuickAdds; ++i)
        kept += lines.count("http://quick-" + std::to_string(i) + ".example/");
    // Each report "sN.html: M件のブックマークを追加しました。" must hold for the file.
    const std::string reports = readFile(log);
    int imported = 0;
    int trueReports = 0;
    for (size_t at = 0, end; (end = reports.find('\n', at)) != std::string::npos; at = end + 1) {
        int source = 0;
        int added = 0;
        if (std::sscanf(reports.substr(at, end - at).c_str(),
                        "s%d.html: %d件のブックマークを追加しました。", &source, &added) != 2)
            continue;
        int onDisk = 0;
        for (int k = 0; k < kPerSource; ++k)
            onDisk += lines.count(sourceUrl(source, k));
        ++imported;
        trueReports += onDisk == added && onDisk == kPerSource;
    }
    fs::remove(log);
    EXPECT_EQ(kept, kQuickAdds);
    EXPECT_GE(imported, 3) << reports;
    EXPECT_EQ(trueReports, imported) << reports;
    EXPECT_EQ(reports.find("failed"), std::string::npos) << reports;
    std::printf("figure: %d quick adds in the window during %d imports into a %d-entry list: "
                "%d kept; %d of %d import reports true\n",
                kQuickAdds, imported, kEntries, kept, trueReports, imported);
}

} // namespace

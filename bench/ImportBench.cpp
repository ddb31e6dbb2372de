// Bookmarks brought in from each source, 100,000 of them: read and appended to an empty list
// as the list editor does, timed here; and the peak memory of the built program importing
// them (--import), above its peak importing an empty file, per byte of the source.
#include "bench/ListFolder.h"
#include "external/BookmarkImport.h"
#include "external/BookmarkSource.h"
#include "tests/external/PlacesDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

enum Source { FIREFOX, CHROMIUM, HTML };

// Bookmark i of each source is MakeEntry(i), a hundred to a folder.
constexpr int kPerFolder = 100;

// The value returned for a folder is kept as the parent of the bookmarks that follow, until i
// reaches the next multiple of 100. Bookmark 250, for example, is given index 50 under "Folder
// 200", which was itself made with index 2.
void MakeFirefoxProfile(const fs::path& folder, int n) {
    fs::create_directories(folder);
    Db db((folder / "places.sqlite").string(), true);
    // One transaction around all the inserts; SQLite would otherwise commit each statement on its
    // own, which is far slower at this size.
    db.Exec("BEGIN");
    long long parent = 0;
    for (int i = 0; i < n; ++i) {
        if (i % kPerFolder == 0)
            parent = db.Item(Db::FOLDER, Db::MENU, i / kPerFolder, "Folder " + std::to_string(i));
        const auto [title, url] = MakeEntry(i);
        db.Bookmark(parent, i % kPerFolder, title, url);
    }
    db.Exec("COMMIT");
}

// As Chromium writes it: every node with its dates, guid and id.
void MakeChromiumBookmarks(const fs::path& file, int n) {
    std::ofstream out(file, std::ios::binary);
    out << "{\n   \"checksum\": \"0123456789abcdef0123456789abcdef\",\n   \"roots\": {\n"
           "      \"bookmark_bar\": {\n         \"children\": [ ";
    // Writes the fields a folder and a bookmark share and leaves the object open, so the caller
    // must add the type and the closing brace. The width applies to the next value only: id 42
    // ends the guid as 000000000042 but stands as plain 42 in "id".
    auto node = [&](int id, const std::string& name) {
        out << "{\n            \"date_added\": \"13300000000000000\",\n"
               "            \"date_last_used\": \"0\",\n"
               "            \"guid\": \"00000000-0000-4000-8000-"
            << std::setw(12) << std::setfill('0') << id << "\",\n            \"id\": \"" << id
            << "\",\n            \"name\": \"" << name << "\",\n";
    };
    for (int i = 0; i < n; ++i) {
        if (i % kPerFolder == 0) {
            // A folder can be closed only when the next one starts, so the first pass has nothing
            // to close; the last folder is closed after the loop.
            if (i > 0)
                out << " ],\n  \"type\": \"folder\"\n }, ";
            // Folder ids start at n, above the bookmarks' 0 to n - 1, so no id occurs twice: with
            // n = 100,000 the folder opened at i = 200 gets 100200.
            node(n + i, "Folder " + std::to_string(i));
            out << "            \"children\": [ ";
        } else {
            out << ", ";
        }
        const auto [title, url] = MakeEntry(i);
        node(i, title);
        out << "            \"type\": \"url\",\n            \"url\": \"" << url << "\"\n         }";
    }
    if (n > 0)
        out << " ],\n  \"type\": \"folder\"\n }";
    out << " ],\n         \"name\": \"Bookmarks bar\",\n         \"type\": \"folder\"\n      },\n"
           "      \"other\": { \"children\": [ ], \"name\": \"Other bookmarks\", \"type\": "
           "\"folder\" }\n   },\n   \"version\": 1\n}\n";
}

// As Firefox exports it.
void MakeBookmarkHtml(const fs::path& file, int n) {
    std::ofstream out(file, std::ios::binary);
    out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
    for (int i = 0; i < n; ++i) {
        if (i % kPerFolder == 0) {
            if (i > 0)
                out << "    </DL><p>\n";
            out << "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">Folder " << i
                << "</H3>\n    <DL><p>\n";
        }
        const auto [title, url] = MakeEntry(i);
        out << "        <DT><A HREF=\"" << url
            << "\" ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">" << title << "</A>\n";
    }
    // With n = 0 no folder was opened, so none is closed and the outer list stays empty; that is
    // the file the memory baseline imports.
    if (n > 0)
        out << "    </DL><p>\n";
    out << "</DL>\n";
}

// The sources, made once for the run in a folder of their own.
class Sources {
public:
    explicit Sources(int n) {
        // mkdtemp writes the name it chose over the six X's, so it needs a buffer it may change.
        std::string pattern = (fs::temp_directory_path() / "qm-import-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        MakeFirefoxProfile(m_path / "firefox", n);
        MakeChromiumBookmarks(m_path / "Bookmarks", n);
        MakeBookmarkHtml(m_path / "bookmarks.html", n);
        MakeBookmarkHtml(m_path / "empty.html", 0);
    }
    ~Sources() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(m_path, error);
    }

    // For Firefox this is the profile folder, not the database in it; the other two are files.
    fs::path Path(Source source) const {
        return source == FIREFOX    ? m_path / "firefox"
               : source == CHROMIUM ? m_path / "Bookmarks"
                                    : m_path / "bookmarks.html";
    }
    uintmax_t Bytes(Source source) const {
        if (source != FIREFOX)
            return fs::file_size(Path(source));
        // The Firefox source is a folder, so its size is the sum of the files found in it.
        uintmax_t bytes = 0;
        for (const auto& file : fs::directory_iterator(Path(source)))
            bytes += file.file_size();
        return bytes;
    }
    fs::path EmptyFile() const { return m_path / "empty.html"; }
    fs::path Folder() const { return m_path; }

private:
    fs::path m_path;
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so the files are kept by size and made on the first call only. They are removed when the
// static map is destroyed at exit.
const Sources& SharedSources(int n) {
    static std::map<int, std::unique_ptr<Sources>> sources;
    auto& made = sources[n];
    if (!made)
        made = std::make_unique<Sources>(n);
    return *made;
}

// Peak resident memory, in KiB, of the built program importing source into a fresh folder,
// started by a small program of its own (QM_PEAK_OF) rather than forked from this one.
long ProgramImportPeakKiB(const fs::path& source, const fs::path& folder) {
    // Whatever an earlier import left there would otherwise be loaded along with the new one and
    // count towards the peak.
    fs::remove_all(folder);
    // Both arguments are built before the fork, so that the child allocates nothing between fork
    // and exec.
    const std::string dataDir = "--data-dir=" + folder.string();
    const std::string import = "--import=" + source.string();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(QM_PEAK_OF, QM_PEAK_OF, QM_PROGRAM, dataDir.c_str(), import.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the static destructors, which in this child
        // would delete the parent's shared sources.
        _exit(127);
    }
    // While the parent held the write end open, reading would never meet the end of the output if
    // the child ended without printing a number.
    close(fds[1]);
    FILE* const output = fdopen(fds[0], "r");
    long peak = -1;
    if (!output || std::fscanf(output, "%ld", &peak) != 1)
        peak = -1;
    if (output)
        std::fclose(output);
    int status = 0;
    waitpid(pid, &status, 0);
    // A number that was read still counts only if the process exited normally with 0; anything
    // else gives -1, which the caller takes as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

void BM_Import(benchmark::State& state, Source source) {
    const int n = static_cast<int>(state.range(0));
    const Sources& sources = SharedSources(n);
    // Declared before the store, so that it is destroyed after it.
    const ListFolder empty(0);
    std::optional<CUrlStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        // Replacing the store also destroys the one filled in the previous iteration, and the
        // pause keeps both out of the time.
        store.emplace();
        state.ResumeTiming();
        const CImportCounts counts =
            AppendBookmarks(ReadBookmarkSource(sources.Path(source).string()), *store);
        // An import that drops entries would look fast, so a wrong count is reported as an error
        // instead.
        if (counts.m_nAdded != n)
            state.SkipWithError("not every bookmark came in");
    }
    // The same program importing no bookmarks gives the baseline for its start and its code.
    const long emptyPeak = ProgramImportPeakKiB(sources.EmptyFile(), sources.Folder() / "list");
    const long peak = ProgramImportPeakKiB(sources.Path(source), sources.Folder() / "list");
    if (emptyPeak < 0 || peak < 0) {
        state.SkipWithError("the program's import failed");
        return;
    }
    const double sourceKiB = static_cast<double>(sources.Bytes(source)) / 1024;
    state.counters["source_MiB"] = sourceKiB / 1024;
    // KiB over KiB, hence bytes per byte: peaks of 80,000 and 50,000 with a source of 20,000 KiB
    // would give 1.5.
    state.counters["program_above_empty/source"] = (peak - emptyPeak) / sourceKiB;
}

BENCHMARK_CAPTURE(BM_Import, Firefox, FIREFOX)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, Chromium, CHROMIUM)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, Html, HTML)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

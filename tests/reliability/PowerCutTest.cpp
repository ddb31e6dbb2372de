/*
 * Cuts the power at chosen steps of a save and compares what is left on the disk with snapshots of
 * it. The first test checks the file system itself with short sequences whose outcome is known.
 * The second runs each writer once without a cut to learn its steps and its result, then once more
 * per step with the cut after that step. Both look at the backing folder after Unmount, since
 * before that it need not hold what a reboot would show.
 */
#include "ChildProcess.h"
#include "LazyMount.h"
#include "StoreFolderTest.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PowerCutTest = StoreFolderTest;
namespace fs = std::filesystem;

// A file's bytes and mode, or a folder's mode.
struct Item {
    // Stays empty for whatever is not a regular file, links included.
    std::string bytes;
    // The whole st_mode with the file type, so an empty file and a folder with equal permissions
    // still differ.
    unsigned mode = 0;
    bool operator==(const Item&) const = default;
};
using Items = std::map<std::string, Item>;

// Keys are paths relative to the folder, and lstat records a link as itself instead of what it
// points to. The temporary ifstream lives until the end of the whole assignment, so its buffer is
// still there while the string is read from it.
Items ItemsOf(const fs::path& folder) {
    Items items;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status;
        ::lstat(entry.path().c_str(), &status);
        items[fs::relative(entry.path(), folder).string()] = {
            S_ISREG(status.st_mode)
                ? std::string(std::istreambuf_iterator<char>(
                                  std::ifstream(entry.path(), std::ios::binary).rdbuf()),
                              std::istreambuf_iterator<char>())
                : "",
            static_cast<unsigned>(status.st_mode)};
    }
    return items;
}

// Gives absence a value of its own: two snapshots that both lack a path compare equal, and a file
// that is missing differs from an empty one.
std::optional<Item> Find(const Items& items, const std::string& path) {
    const auto found = items.find(path);
    return found == items.end() ? std::nullopt : std::optional<Item>(found->second);
}

std::string Describe(const std::optional<Item>& item) {
    if (!item)
        return "missing";
    char mode[16];
    // Octal and with the file type: a regular file of three bytes with permissions 0644 gives "3
    // bytes, mode 100644".
    std::snprintf(mode, sizeof mode, "%o", item->mode);
    return std::to_string(item->bytes.size()) + " bytes, mode " + mode;
}

// The paths whose item is neither as it was before the save nor as the save left it.
std::vector<std::string> Torn(const Items& before, const Items& after, const Items& now) {
    // The paths of all three snapshots together, so that a file that vanished is looked at as well
    // as one that should not be there.
    std::map<std::string, bool> paths;
    for (const Items* items : {&before, &after, &now})
        for (const auto& [path, item] : *items)
            paths[path] = true;
    std::vector<std::string> torn;
    for (const auto& [path, unused] : paths) {
        const std::optional<Item> item = Find(now, path);
        // Each path is judged alone, so one file may be old while another is new. A leftover file
        // that neither snapshot has is reported too: it is present now but missing both before and
        // after.
        if (item != Find(before, path) && item != Find(after, path))
            torn.push_back(path + ": " + Describe(item) +
                           " (before: " + Describe(Find(before, path)) +
                           ", after: " + Describe(Find(after, path)) + ")");
    }
    return torn;
}

// Reading access is enough for fsync, and a folder cannot be opened for more, so this serves files
// and folders alike. A failed ASSERT_GE leaves this function but not the caller.
void Sync(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::fsync(fd), 0) << path;
    ::close(fd);
}

// The test file system drops what was not synced when the power goes: a save that leaves out
// a sync would not go unseen.
TEST_F(PowerCutTest, TheTestFileSystemKeepsOnlyWhatWasSynced) {
    if (const std::string problem = LazyMount::Unavailable(); !problem.empty())
        GTEST_SKIP() << problem;
    const fs::path disk = m_folder / "disk";
    const fs::path mounted = m_folder / "mounted";
    const auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary: it is closed at the end of the statement, so the bytes have
        // reached the file system before the next step, such as a sync, begins.
        std::ofstream(mounted / name, std::ios::binary) << bytes;
    };
    struct Case {
        const char* what;
        std::function<void()> steps;
        size_t nSteps; // the power cut after the last
        const char* onDisk;
        bool bNewFileLeft;
    };
    const fs::path list = mounted / "list";
    const fs::path newFile = mounted / "new";
    // By these numbers a call of write comes to two steps, and a sync or a rename to one each. The
    // third case is thus 2 + 1 + 1 = 4, the last one 2 + 1 + 1 + 1 = 5.
    const Case cases[] = {
        {"written in place, not synced", [&] { write("list", "new"); }, 2, "old", false},
        {"written in place and synced",
         [&] {
             write("list", "new");
             Sync(list);
         },
         3, "new", false},
        {"a synced new file renamed over it, the folder not synced",
         [&] {
             write("new", "new");
             Sync(newFile);
             fs::rename(newFile, list);
         },
         4, "old", false},
        {"a new file not synced renamed over it, the folder synced",
         [&] {
             // The synced folder has the new name on disk, but the bytes were never synced, so the
             // list comes back empty: neither old nor new.
             write("new", "new");
             fs::rename(newFile, list);
             Sync(mounted);
         },
         4, "", false},
        {"a synced new file, the folder synced before the rename",
         [&] {
             // The folder was synced while it held both names, so after the cut the old list is
             // there and the new file still lies beside it.
             write("new", "new");
             Sync(newFile);
             Sync(mounted);
             fs::rename(newFile, list);
         },
         5, "old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(disk);
        fs::create_directory(disk);
        writeFile(disk / "list", "old");
        LazyMount mount(disk, mounted, c.nSteps);
        ASSERT_TRUE(mount.Mounted());
        c.steps();
        // Read through the mount, where unsynced changes must be visible, and so before Unmount.
        EXPECT_EQ(readFile(mounted / "list"), "new") << "what programs see";
        const std::vector<std::string> steps = mount.Unmount();
        // With another number of steps the cut would not fall after the last one, and the checks
        // below would test something else.
        EXPECT_EQ(steps.size(), c.nSteps) << testing::PrintToString(steps);
        EXPECT_EQ(readFile(disk / "list"), c.onDisk);
        EXPECT_EQ(fs::exists(disk / "new"), c.bNewFileLeft);
    }
}

// Each of the program's writers saves once over a 1.1 MB list, on a file system that keeps
// what is not synced in memory; the power is cut after each step of the save in turn (each
// request that changes the file system), and the disk read as the next start would read it.
// Every file must be as it was or as the save left it, whole, and once the save is done, as
// it left it.
TEST_F(PowerCutTest, ACutAtAnyStepOfASaveLeavesEachFileOldOrNewAndTheDoneSaveNew) {
    if (const std::string problem = LazyMount::Unavailable(); !problem.empty())
        GTEST_SKIP() << problem;
    const fs::path disk = m_folder / "disk";
    const fs::path mounted = m_folder / "mounted";
    const fs::path runtime = m_folder / "runtime";
    // The runtime folder and the file to import lie outside the mount, so that work on them adds
    // no steps to the save.
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path source = m_folder / "bookmarks.html";
    writeFile(source, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                      "CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n"
                      "<DT><A HREF=\"https://example.org/imported/1\">取り込んだ 1</A>\n"
                      "<DT><A HREF=\"https://example.org/imported/2\">取り込んだ 2</A>\n"
                      "</DL><p>\n");
    // Refills the backing folder, so it must run while nothing is mounted over it. The folder
    // "other" is there for the last writer, and the modes are set outright because ItemsOf
    // compares them and the umask would otherwise decide them.
    const auto putOldVersion = [&] {
        fs::remove_all(disk);
        fs::create_directories(disk / "other");
        writeFile(disk / "url.qvl", generation::ListBytes(1));
        writeFile(disk / "url.ini", generation::SettingsBytes(1));
        for (const char* file : {"url.qvl", "url.ini"})
            fs::permissions(disk / file, fs::perms(0644));
    };
    struct Writer {
        const char* name;
        std::vector<std::string> argv;
    };
    const Writer writers[] = {
        {"quick add", {QM_WRITER_CHILD, "quick-add"}},
        {"list editor's save", {QM_WRITER_CHILD, "edit"}},
        {"--import",
         {"env", "XDG_RUNTIME_DIR=" + runtime.string(), QM_PROGRAM, "--import", source.string()}},
        {"settings with another list file", {QM_WRITER_CHILD, "switch", "other/url.qvl"}},
    };

    size_t cuts = 0;
    size_t whole = 0;
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        putOldVersion();
        const Items before = ItemsOf(disk);
        std::vector<std::string> steps;
        {
            // A run without a cut (0) gives the number of steps and the state a finished save
            // leaves. The block ends the mount before the loop mounts at the same point again,
            // also when a check leaves the test early.
            LazyMount mount(disk, mounted, 0);
            if (!mount.Mounted())
                GTEST_SKIP() << "the test file system could not be mounted here";
            ASSERT_EQ(ChildProcess::Run(writer.argv, mounted), 0);
            steps = mount.Unmount();
        }
        const Items after = ItemsOf(disk);
        // A writer that changed nothing would pass every cut below without having been tested.
        ASSERT_NE(after, before);
        size_t old = 0;
        size_t wholeHere = 0;
        // Starts at 1, since 0 means no cut. With 12 steps there are 12 runs, the last one cut
        // when the save is already complete; its disk is left as it is for the check after the
        // loop.
        for (size_t cut = 1; cut <= steps.size(); ++cut) {
            putOldVersion();
            LazyMount mount(disk, mounted, cut);
            ASSERT_TRUE(mount.Mounted());
            // What the writer does after the cut no longer reaches the disk.
            ChildProcess::Run(writer.argv, mounted);
            // The report goes on past the cut. Only with equal counts does step number cut here
            // match steps[cut - 1] of the first run, which the message names.
            EXPECT_EQ(mount.Unmount().size(), steps.size()) << "the steps differ from run to run";
            const Items now = ItemsOf(disk);
            const std::vector<std::string> torn = Torn(before, after, now);
            ++cuts;
            wholeHere += torn.empty();
            // Counts the cuts that left the entire disk as it was; torn is also empty when the
            // files are new or a mix of old and new.
            old += now == before;
            EXPECT_TRUE(torn.empty()) << "cut after step " << cut << " of " << steps.size() << " ("
                                      << steps[cut - 1] << "): " << testing::PrintToString(torn);
        }
        // The save returned after its last step: it is on disk.
        EXPECT_EQ(ItemsOf(disk), after) << "cut after the last step, " << steps.back();
        // An early cut has to leave the old state. If none does, the cuts do not fall within the
        // save.
        EXPECT_GT(old, 0u) << "no cut came before the save";
        whole += wholeHere;
        std::printf("figure: power cut after each of the %zu steps of the %s: %zu of %zu left "
                    "every file whole, %zu of them every file as it was\n",
                    steps.size(), writer.name, wholeHere, steps.size(), old);
    }
    std::printf("figure: power cuts at every step of the four writers' saves: %zu of %zu left "
                "every file whole, old or new\n",
                whole, cuts);
    RecordProperty("cuts", static_cast<int>(cuts));
    RecordProperty("whole", static_cast<int>(whole));
}

} // namespace

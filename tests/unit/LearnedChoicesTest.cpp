// The choices a list's search learns, in their file in the user's state folder.
#include "learn/LearnedChoices.h"
#include "learn/ChoicesFormat.h"
#include "os/StdioFile.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A fixed time handed to each Remember and ChosenFor call, so no result depends on the clock; it
// is the 1700000000 at the end of the lines the files hold.
constexpr std::int64_t kNow = 1'700'000'000;

// The trailing numbers are the one-based positions that Remember takes and ChosenFor returns.
// Entries 3 and 4 share a title and differ only in URL, so a match by title alone would show up as
// a wrong number.
const Entries kEntries = {
    {"GitHub", "https://github.example/"},  // 1
    {"Gmail", "https://mail.example/"},     // 2
    {"dup", "https://dup-first.example/"},  // 3
    {"dup", "https://dup-second.example/"}, // 4
};

class LearnedChoicesTest : public TempFolderTest {
protected:
    // Points the state folder into the temporary folder before a test makes any CLearnedChoices,
    // so that the choices file lands there and not among the user's own.
    void SetUp() override {
        setenv("XDG_STATE_HOME", (m_folder / "state").c_str(), 1);
        writeFile("url.qvl", listFile(kEntries));
    }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    // The list's one choices file.
    static fs::path ChoicesFile() {
        // An empty folder gives an iterator equal to the end one, hence an empty path. With
        // several files the first would be arbitrary, so this is called only while the folder
        // holds one.
        const fs::directory_iterator files(CLearnedChoices::Folder());
        return files == fs::directory_iterator() ? fs::path() : files->path();
    }
    static fs::perms Mode(const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::mask;
    }
};

TEST_F(LearnedChoicesTest, AChoiceIsKeptInAFileOfTheListsOwnForItsOwnerAlone) {
    CUrlStore store;
    {
        // The block ends this object before the file is read below, so those checks see what
        // reached the disk, not what is held in memory.
        CLearnedChoices learned(store);
        // The file checked below shows this text as "git hub": trimmed, inner spaces made one, in
        // lower case. "GIT h" becomes "git h" in the same way, which begins "git hub" but not
        // "gm", so only entry 1 is offered.
        learned.Remember(CString("  Git  Hub "), 1, kNow);
        learned.Remember(CString("gm"), 2, kNow);
        EXPECT_EQ(learned.ChosenFor(CString("GIT h"), kNow), std::vector<int>{1});
    }
    const fs::path file = ChoicesFile();
    EXPECT_EQ(file.parent_path(), fs::path(m_folder / "state/quivermark/choices"));
    EXPECT_EQ(Mode(file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Mode(file.parent_path()), fs::perms::owner_all);
    // After the header and the list's path comes one line for each choice: text, title, URL, count
    // and time, parted by tabs.
    EXPECT_EQ(readFile(file), "QUIVERMARK CHOICES 1\nlist\t" + (m_folder / "url.qvl").string() +
                                  "\ngit hub\tGitHub\thttps://github.example/\t1\t1700000000\n"
                                  "gm\tGmail\thttps://mail.example/\t1\t1700000000\n");

    // Read again by the next window; a file made readable by others is private again.
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    {
        CLearnedChoices learned(store);
        EXPECT_EQ(learned.TakeProblem(), "");
        // "g" begins both "git hub" and "gm", each chosen once at the same time. The second choice
        // of "gm" below makes it two against one, so entry 2 moves to the front.
        EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), (std::vector<int>{1, 2}));
        learned.Remember(CString("gm"), 2, kNow);
        EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), (std::vector<int>{2, 1}));
    }
    EXPECT_EQ(Mode(file), fs::perms::owner_read | fs::perms::owner_write);
}

// Known by title and URL both: found where the bookmark moved, never in its place once it
// changed or went, and of two of one title the one chosen.
TEST_F(LearnedChoicesTest, ABookmarkIsOfferedWhereverItIsWhileItsTitleAndUrlStay) {
    CUrlStore store;
    CLearnedChoices learned(store);
    learned.Remember(CString("g"), 2, kNow);
    learned.Remember(CString("du"), 4, kNow);
    // Every entry moves down by one: Gmail goes from 2 to 3 and the second dup from 4 to 5.
    // ChosenFor has to look the bookmarks up in the store as it is now, since learned is not told
    // of the change.
    store.Prepend(CString("new"), CString("https://new.example/"));
    EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), std::vector<int>{3});
    EXPECT_EQ(learned.ChosenFor(CString("d"), kNow), std::vector<int>{5});
    // The title stays and only the URL changes, which is enough for the bookmark to be offered no
    // more.
    store.Modify(CString("Gmail"), CString("https://mail.example/inbox"), 3);
    EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), std::vector<int>{});
    // The first dup is still entry 4 under the same title, yet it is not offered in place of the
    // deleted one.
    store.Delete(5);
    EXPECT_EQ(learned.ChosenFor(CString("d"), kNow), std::vector<int>{});
    // Five entries less one, plus this one, puts it at 5 again. The choice outlived its bookmark
    // and counts once title and URL are back.
    store.Append(CString("dup"), CString("https://dup-second.example/"));
    EXPECT_EQ(learned.ChosenFor(CString("d"), kNow), std::vector<int>{5});
}

// A file of another version, or not ours, is told once and left as it is; one for another list
// (a hash that happens to be the same) holds nothing for this one.
TEST_F(LearnedChoicesTest, AFileNotOfThisVersionIsLeftAsItWas) {
    CUrlStore store;
    // This temporary is gone at the end of the statement; it serves to create the file, whose name
    // the test then reuses for contents of its own.
    CLearnedChoices(store).Remember(CString("g"), 1, kNow);
    const fs::path file = ChoicesFile();
    const std::string later = "QUIVERMARK CHOICES 2\nsomething new\n";
    writeFile(file, later);
    {
        CLearnedChoices learned(store);
        EXPECT_NE(learned.TakeProblem().find("このバージョンが書いたファイルではない"),
                  std::string::npos);
        // Learning goes on in memory although the file is not written: the new choice is offered
        // at once, and the problem is not told a second time.
        learned.Remember(CString("g"), 2, kNow);
        EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), std::vector<int>{2});
        EXPECT_EQ(learned.TakeProblem(), "");
    }
    EXPECT_EQ(readFile(file), later);

    // The title and URL are those of entry 1, so only the path in the list line keeps this choice
    // from being offered.
    writeFile(file, "QUIVERMARK CHOICES 1\nlist\t/another/url.qvl\ng\tGitHub\t"
                    "https://github.example/\t1\t1700000000\n");
    CLearnedChoices learned(store);
    EXPECT_EQ(learned.ChosenFor(CString("g"), kNow), std::vector<int>{});
}

TEST_F(LearnedChoicesTest, ForgettingOneBookmarkAndEveryList) {
    CUrlStore store;
    {
        CLearnedChoices learned(store);
        learned.Remember(CString("g"), 1, kNow);
        learned.Remember(CString("gm"), 2, kNow);
        learned.Forget(2);
    }
    // A new object reads the file, so this shows that Forget reached the disk. "g" begins both
    // texts learned, and entry 2 would be here too had its choice stayed.
    EXPECT_EQ(CLearnedChoices(store).ChosenFor(CString("g"), kNow), std::vector<int>{1});
    // A second file whose content is no choices file at all: ForgetAll has to remove it without
    // regard to list or content, and leave the folder itself, as is_empty throws on a missing
    // path.
    writeFile(fs::path(CLearnedChoices::Folder()) / "0123456789abcdef", "another list's");
    CLearnedChoices::ForgetAll();
    EXPECT_TRUE(fs::is_empty(CLearnedChoices::Folder()));
}

// One third line of a choices file and what should come of it. The count and the time are not
// compared, only whether they let the line through.
struct LineCase {
    const char* name;
    std::string line;
    std::vector<std::string> read; // text, title, URL of the choice read; none when left out
};

// Each line that the writer could not have written is left out, the rest kept.
TEST_F(LearnedChoicesTest, ReadsTheLinesThatAreChoicesAndLeavesOutTheRest) {
    // Escapes are a backslash, x and two hex digits: \x09 reads as a tab, \x5C as a backslash,
    // \x0A as a line feed. Counts of 1.5 and 10 pass while 0 and 10.5 do not; a time of 0 passes
    // and -1 does not.
    const LineCase cases[] = {
        {"a choice", "g\tGitHub\thttps://g/\t1.5\t1700000000", {"g", "GitHub", "https://g/"}},
        {"escapes", "a\\x09b\tt\\x5C\\x0A\thttps://g/\t1\t0", {"a\tb", "t\\\n", "https://g/"}},
        {"an empty title", "g\t\thttps://g/\t10\t0", {"g", "", "https://g/"}},
        {"an empty text", "\tGitHub\thttps://g/\t1\t0", {}},
        {"a field short", "g\tGitHub\t1\t0", {}},
        {"a field more", "g\tGitHub\thttps://g/\t1\t0\t0", {}},
        {"no count", "g\tGitHub\thttps://g/\t\t0", {}},
        {"a count of none", "g\tGitHub\thttps://g/\t0\t0", {}},
        {"a count past ten", "g\tGitHub\thttps://g/\t10.5\t0", {}},
        {"not a number", "g\tGitHub\thttps://g/\tnan\t0", {}},
        {"a time before the epoch", "g\tGitHub\thttps://g/\t1\t-1", {}},
        {"a time past the largest", "g\tGitHub\thttps://g/\t1\t99999999999999999999", {}},
        {"a broken escape", "g\\x4\tGitHub\thttps://g/\t1\t0", {}},
        {"an escape of another kind", "g\\t\tGitHub\thttps://g/\t1\t0", {}},
        {"a control byte as it is", "g\x01\tGitHub\thttps://g/\t1\t0", {}},
    };
    for (const LineCase& c : cases) {
        // The first two lines are valid in each case, so only the third decides. The lines end in
        // CR LF, and no CR may turn up in the path or the fields.
        writeFile("choices", "QUIVERMARK CHOICES 1\r\nlist\t/l/url.qvl\r\n" + c.line + "\r\n");
        CStdioFile file;
        ASSERT_TRUE(file.Open(CString("choices"), CStdioFile::modeRead | CStdioFile::typeText));
        std::string listPath;
        CChoiceHistory history;
        ReadChoicesFile(file, listPath, history);
        EXPECT_EQ(listPath, "/l/url.qvl") << c.name;
        std::vector<std::string> read;
        // The file has at most one choice, so the front one is the whole result; with none the
        // loop does not run and read stays empty, as a line left out expects.
        for (const auto& [text, choices] : history.GetTexts())
            read = {text, choices.front().title, choices.front().url};
        EXPECT_EQ(read, c.read) << c.name;
    }
}

} // namespace

#include "prefs/Preferences.h"
#include "tests/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using PreferencesTest = TempFolderTest;

struct ReadCase {
    const char* name;
    const char* file; // null: no file
    bool bStayResident;
    const char* summonKey;
    bool bLearn;
};

const ReadCase kReadCases[] = {
    {"no file", nullptr, false, "", true},
    {"every key", "[Launcher]\nStayResident=true\nSummonKey=Ctrl+Alt+K\nLearn=false\n", true,
     "Ctrl+Alt+K", false},
    {"blanks, case and CR LF",
     "\xEF\xBB\xBF [launcher] \r\n\tstayresident = TRUE \r\nLEARN=False\r\n", true, "", false},
    {"values that are no truth read as the default", "[Launcher]\nStayResident=yes\nLearn=0\n",
     false, "", true},
    {"keys outside the section", "StayResident=true\n[Other]\nLearn=false\n;[Launcher]\n", false,
     "", true},
    {"the last of a key counts, in any part of the section",
     "[Launcher]\nStayResident=true\n[Other]\nx=1\n[Launcher]\nStayResident=false\n"
     "SummonKey=Meta+Space\n",
     false, "Meta+Space", true},
    {"a comment is no key", "[Launcher]\n;StayResident=true\n# Learn=false\n", false, "", true},
};

TEST_F(PreferencesTest, ReadsEachKeyOrItsDefault) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        fs::remove("quivermark.conf");
        if (c.file)
            writeFile("quivermark.conf", c.file);
        CPreferences prefs("quivermark.conf");
        EXPECT_EQ(prefs.TakeLoadProblem(), "");
        EXPECT_EQ(prefs.Get(prefs::kStayResident), c.bStayResident);
        EXPECT_EQ(prefs.Get(prefs::kSummonKey), c.summonKey);
        EXPECT_EQ(prefs.Get(prefs::kLearn), c.bLearn);
    }
}

// Comments, blank lines, other keys and sections stay as they were; a key changes where it
// stands, and a new one goes after the last key of its section.
TEST_F(PreferencesTest, SaveChangesOnlyTheKeysSet) {
    writeFile("quivermark.conf", "; mine\n[Launcher]\nStayResident = false\nIcons=true\n\n"
                                 "[Browsers]\nfirefox=off\n");
    CPreferences prefs("quivermark.conf");
    prefs.Set(prefs::kStayResident, true);
    prefs.Set(prefs::kSummonKey, "Ctrl+Alt+K");
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_EQ(readFile("quivermark.conf"), "; mine\n[Launcher]\nStayResident=true\nIcons=true\n"
                                           "SummonKey=Ctrl+Alt+K\n\n[Browsers]\nfirefox=off\n");
    EXPECT_TRUE(prefs.Get(prefs::kStayResident));
    EXPECT_EQ(CPreferences("quivermark.conf").Get(prefs::kSummonKey), "Ctrl+Alt+K");
}

// A list is its numbered keys in the order of their numbers, whatever the gaps; a save writes
// it numbered afresh, after the section's last key, and removes the numbers it no longer has,
// the other keys kept.
TEST_F(PreferencesTest, AListIsItsNumberedKeys) {
    writeFile("quivermark.conf", "[Browsers]\nSearch3=/c\nSearch1=/a\nother=x\nSearch=no\n"
                                 "search10=/d\nSearch0=no\nSearch2x=no\n[Launcher]\nSearch2=no\n");
    CPreferences prefs("quivermark.conf");
    EXPECT_EQ(prefs.Get(prefs::kSearchBrowsers), (std::vector<std::string>{"/a", "/c", "/d"}));
    prefs.Set(prefs::kSearchBrowsers, {"/b", "/a"});
    EXPECT_EQ(prefs.Get(prefs::kSearchBrowsers), (std::vector<std::string>{"/b", "/a"}));
    writeFile("quivermark.conf", readFile("quivermark.conf") + "[Browsers]\nSearch7=/new\n");
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_EQ(readFile("quivermark.conf"),
              "[Browsers]\nother=x\nSearch=no\nSearch0=no\nSearch2x=no\n[Launcher]\nSearch2=no\n"
              "[Browsers]\nSearch1=/b\nSearch2=/a\n");
    prefs.Set(prefs::kSearchBrowsers, {});
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_EQ(CPreferences("quivermark.conf").Get(prefs::kSearchBrowsers),
              std::vector<std::string>());
}

// The folder is made for the user alone; nothing is written while nothing was set.
TEST_F(PreferencesTest, SaveMakesTheFolderAndTheFile) {
    const fs::path path = m_folder / "config/quivermark/quivermark.conf";
    CPreferences prefs(path.string());
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_FALSE(fs::exists(path.parent_path()));
    prefs.Set(prefs::kLearn, false);
    prefs.Set(prefs::kSummonKey, "two\nlines"); // not taken
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_EQ(readFile(path), "[Launcher]\nLearn=false\n");
    EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
}

// Two windows on two lists share the file: what the other one wrote since this one read it
// stays, and this one's change goes over it.
TEST_F(PreferencesTest, SaveKeepsAnotherProgramsChange) {
    writeFile("quivermark.conf", "[Launcher]\nLearn=true\n");
    CPreferences prefs("quivermark.conf");
    writeFile("quivermark.conf", "[Launcher]\nLearn=true\nSummonKey=F12\n[Browsers]\na=1\n");
    prefs.Set(prefs::kLearn, false);
    EXPECT_EQ(prefs.Save(), "");
    EXPECT_EQ(readFile("quivermark.conf"),
              "[Launcher]\nLearn=false\nSummonKey=F12\n[Browsers]\na=1\n");
    EXPECT_EQ(prefs.Get(prefs::kSummonKey), "F12");
}

// A file that cannot be read whole gives the defaults, is told once, and is never written
// over; a pipe in its place does not hold the start up.
TEST_F(PreferencesTest, AFileNotReadWholeIsToldAndKept) {
    const std::string tooLarge =
        "[Launcher]\nStayResident=true\n" + std::string(CPreferences::kFileLimit, '#') + "\n";
    const struct {
        const char* name;
        std::string bytes; // empty: made otherwise
        const char* reason;
    } cases[] = {
        {"a NUL", std::string("[Launcher]\nStayResident=true\n\0\n", 30), "NUL 文字"},
        {"text after a 0x1A",
         "[Launcher]\nStayResident=true\n\x1A"
         "more\n",
         "最後まで読み込めなかった"},
        {"too large", tooLarge, "1 MiB"},
        {"a folder", "", "通常のファイルではない"},
        {"a pipe", "", "通常のファイルではない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("quivermark.conf");
        if (c.name == std::string("a folder"))
            fs::create_directory("quivermark.conf");
        else if (c.name == std::string("a pipe"))
            ASSERT_EQ(mkfifo("quivermark.conf", 0600), 0);
        else
            writeFile("quivermark.conf", c.bytes);
        CPreferences prefs("quivermark.conf");
        const std::string problem = prefs.TakeLoadProblem();
        EXPECT_NE(problem.find("quivermark.conf"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(prefs.TakeLoadProblem(), "");
        EXPECT_FALSE(prefs.Get(prefs::kStayResident));
        prefs.Set(prefs::kLearn, false);
        EXPECT_NE(prefs.Save().find("書き込まずにそのままにしました"), std::string::npos);
        if (!c.bytes.empty()) {
            EXPECT_EQ(readFile("quivermark.conf"), c.bytes);
        }
    }
}

} // namespace

/*
 * Checks which browser profiles are found, under which names and in what order, by building fake
 * profile trees in a temporary home. The fixture points HOME there and clears XDG_CONFIG_HOME, so
 * the profiles of whoever runs the tests stay out of the results. Tests lay out folders and
 * settings files, then call Found, which runs the search and gives names with paths relative to
 * that home.
 */
#include "external/BrowserProfiles.h"
#include "tests/TempFolder.h"

#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A home of its own, with the profiles where each browser keeps them.
class BrowserProfilesTest : public TempFolderTest {
protected:
    // The base class goes first because m_folder is used below. The old values are copied into
    // strings before the environment changes, as a pointer from getenv may not survive setenv.
    void SetUp() override {
        TempFolderTest::SetUp();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", m_folder.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    // A variable that was not set is removed again and not set to an empty string, which programs
    // can tell apart.
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        TempFolderTest::TearDown();
    }

    // The file stays empty: the search goes by its presence, and its contents are not needed to
    // list a profile.
    void Profile(const fs::path& folder, const char* file) {
        fs::create_directories(folder);
        writeFile(folder / file, "");
    }

    // Each caller also gets the check that the search reported no problems, so a test that passes
    // has found its profiles without a complaint.
    std::vector<std::pair<std::string, std::string>> Found() {
        std::vector<std::pair<std::string, std::string>> found;
        std::vector<std::string> problems;
        for (const CBrowserProfile& profile : FindBrowserProfiles(problems))
            found.emplace_back(profile.m_strName,
                               fs::relative(profile.m_strFolder, m_folder).string());
        EXPECT_EQ(problems, std::vector<std::string>());
        return found;
    }

    // Names and former values of the changed variables; no value means that the variable was not
    // set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(BrowserProfilesTest, FindsFirefoxProfilesInEachPlaceThenTheChromiumFamily) {
    fs::create_directories(".config/mozilla/firefox");
    // Profiles are expected in the order of their sections, not of their numbers: Profile1 comes
    // before Profile0, and Default=1 moves nothing. The Install and General sections name no
    // profile. Profile3 has a folder but no places.sqlite, so it is left out.
    writeFile(".config/mozilla/firefox/profiles.ini",
              "[Install4F96D1932A9F858E]\r\nDefault=abc.default-release\r\n\r\n"
              "[Profile1]\r\nName=作業用\r\nIsRelative=1\r\nPath=def.work\r\n\r\n"
              "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=abc.default-release\r\n"
              "Default=1\r\n\r\n"
              "[Profile2]\r\nName=elsewhere\r\nIsRelative=0\r\nPath=" +
                  (m_folder / "elsewhere").string() +
                  "\r\n\r\n[Profile3]\r\nName=no places\r\nIsRelative=1\r\nPath=empty\r\n"
                  "\r\n[General]\r\nStartWithLastProfile=1\r\nVersion=2\r\n");
    Profile(".config/mozilla/firefox/def.work", "places.sqlite");
    Profile(".config/mozilla/firefox/abc.default-release", "places.sqlite");
    Profile("elsewhere", "places.sqlite");
    fs::create_directories(".config/mozilla/firefox/empty");
    // The older place, naming one profile that the first already listed.
    fs::create_directories(".mozilla/firefox");
    // Without IsRelative the path counts as relative to the ini file's folder. "again" points to
    // def.work with a slash at the end; it must be recognised as the same folder and stay listed
    // once, under its first name.
    writeFile(".mozilla/firefox/profiles.ini",
              "[Profile0]\nName=old\nPath=old.default\n[Profile1]\nName=again\nIsRelative=0\n"
              "Path=" +
                  (m_folder / ".config/mozilla/firefox/def.work/").string() + "\n");
    Profile(".mozilla/firefox/old.default", "places.sqlite");
    fs::create_directories("snap/firefox/common/.mozilla/firefox");
    writeFile("snap/firefox/common/.mozilla/firefox/profiles.ini",
              "[Profile0]\nName=snap\nIsRelative=1\nPath=s.default\n");
    Profile("snap/firefox/common/.mozilla/firefox/s.default", "places.sqlite");

    // Created out of order on purpose: the result has Default first, then Profile 1 and Profile 2.
    Profile(".config/chromium/Profile 1", "Bookmarks");
    Profile(".config/chromium/Profile 2", "Bookmarks");
    Profile(".config/chromium/Default", "Bookmarks");
    // The names the user gave them; one without a name keeps its folder's.
    writeFile(".config/chromium/Local State",
              R"({"profile": {"info_cache": {"Default": {"name": "個人"}, )"
              R"("Profile 1": {"name": "Work & play", "avatar_icon": "x"}, "Gone": {}}}})");
    // A folder without a Bookmarks file is no profile, and neither is "Gone" above, which is named
    // in Local State but has no folder.
    fs::create_directories(".config/chromium/Crashpad");
    Profile(".config/BraveSoftware/Brave-Browser/Default", "Bookmarks");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Firefox (作業用)", ".config/mozilla/firefox/def.work"},
        {"Firefox (default-release)", ".config/mozilla/firefox/abc.default-release"},
        {"Firefox (elsewhere)", "elsewhere"},
        {"Firefox (old)", ".mozilla/firefox/old.default"},
        {"Firefox (snap)", "snap/firefox/common/.mozilla/firefox/s.default"},
        {"Chromium (個人)", ".config/chromium/Default"},
        {"Chromium (Work & play)", ".config/chromium/Profile 1"},
        {"Chromium (Profile 2)", ".config/chromium/Profile 2"},
        {"Brave (Default)", ".config/BraveSoftware/Brave-Browser/Default"},
    };
    EXPECT_EQ(Found(), expected);
}

TEST_F(BrowserProfilesTest, FollowsXdgConfigHome) {
    // Once set, the variable replaces ~/.config, so the Chromium profile made there must not turn
    // up.
    setenv("XDG_CONFIG_HOME", (m_folder / "cfg").c_str(), 1);
    Profile(".config/chromium/Default", "Bookmarks");
    Profile("cfg/google-chrome/Default", "Bookmarks");
    // The JSON breaks off in the middle. The profile is still listed, under its folder's name, and
    // Found checks that this is not reported as a problem.
    writeFile("cfg/google-chrome/Local State", "{\"profile\": ");
    EXPECT_EQ(Found(), (std::vector<std::pair<std::string, std::string>>{
                           {"Google Chrome (Default)", "cfg/google-chrome/Default"}}));
}

// Only the levels down to the names are kept, so that a file nested deep elsewhere costs no
// memory for its depth (16 MiB of "[" took 1.3 GB) and still names its profiles.
TEST_F(BrowserProfilesTest, ALocalStateNestedDeepElsewhereStillNamesItsProfiles) {
    Profile(".config/chromium/Default", "Bookmarks");
    const size_t nDepth = 100000;
    // The deep part stands before the names, so the reader has to get past it to reach them. The
    // small nested value after the name checks that skipping also works inside a profile's own
    // entry.
    writeFile(".config/chromium/Local State",
              R"({"x": )" + std::string(nDepth, '[') + std::string(nDepth, ']') +
                  R"(, "profile": {"info_cache": {"Default": {"name": "個人", "y": [[{}]]}}}})");
    EXPECT_EQ(Found(), (std::vector<std::pair<std::string, std::string>>{
                           {"Chromium (個人)", ".config/chromium/Default"}}));
}

TEST_F(BrowserProfilesTest, FindsNothingInAFreshHome) {
    // None of the browsers' folders exist here, which must give an empty result and, through
    // Found, no problem either.
    EXPECT_TRUE(Found().empty());
}

} // namespace

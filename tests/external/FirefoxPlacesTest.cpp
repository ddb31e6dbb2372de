#include "external/FirefoxPlaces.h"
#include "external/ExternalError.h"
#include "tests/external/Bookmarks.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/unit/TempFolder.h"

#include <filesystem>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

class FirefoxPlacesTest : public TempFolderTest {
protected:
    // A profile with bookmarks in every root, nested folders, a separator, a query, a tag
    // folder and a bookmark without a title; the roots' children are written out of order.
    void MakeProfile() {
        fs::create_directory("profile");
        Db db("profile/places.sqlite", true);
        db.Bookmark(Db::MOBILE, 0, "Mobile", "https://mobile.example/");
        db.Bookmark(Db::UNFILED, 0, "Other", "https://other.example/");
        db.Bookmark(Db::TOOLBAR, 1, "Toolbar 2", "https://toolbar2.example/");
        db.Bookmark(Db::TOOLBAR, 0, "Toolbar 1", "https://toolbar1.example/");
        const long long folder = db.Item(Db::FOLDER, Db::MENU, 1, "Folder");
        const long long inner = db.Item(Db::FOLDER, folder, 1, "Inner");
        db.Bookmark(inner, 0, "Deep", "https://deep.example/");
        db.Bookmark(folder, 0, "In folder", "https://in-folder.example/");
        db.Bookmark(folder, 2, "", "https://untitled.example/");
        db.Item(Db::SEPARATOR, Db::MENU, 2, "");
        db.Bookmark(Db::MENU, 3, "Query", "place:sort=8&maxResults=10");
        db.Bookmark(Db::MENU, 0, "メニュー", "https://menu.example/");
        const long long tag = db.Item(Db::FOLDER, Db::TAGS, 0, "news");
        db.Bookmark(tag, 0, "", "https://tagged.example/");
    }

    static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename()] = ReadBytes(entry.path());
        return files;
    }

    const Pairs m_expected = {
        {"メニュー", "https://menu.example/"},      {"In folder", "https://in-folder.example/"},
        {"Deep", "https://deep.example/"},          {"", "https://untitled.example/"},
        {"Query", "place:sort=8&maxResults=10"},    {"Toolbar 1", "https://toolbar1.example/"},
        {"Toolbar 2", "https://toolbar2.example/"}, {"Other", "https://other.example/"},
        {"Mobile", "https://mobile.example/"},
    };
};

TEST_F(FirefoxPlacesTest, TakesMenuToolbarOtherAndMobileDepthFirstByPositionWithoutTags) {
    MakeProfile();
    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), m_expected);
}

// As a running Firefox holds it: WAL mode, an exclusive lock, and the newest bookmarks only
// in the log. The holder is another process, as Firefox is.
TEST_F(FirefoxPlacesTest, ReadsTheNewestBookmarksOfADatabaseThatAnotherProcessHoldsLocked) {
    MakeProfile();
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        {
            Db db("profile/places.sqlite", false);
            db.Exec("PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; "
                    "PRAGMA wal_autocheckpoint=0;");
            db.Bookmark(Db::MOBILE, 1, "Newest 1", "https://newest1.example/");
            db.Bookmark(Db::MOBILE, 2, "Newest 2", "https://newest2.example/");
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            (void)!read(release[0], &byte, 1);
        }
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    // The fault being avoided: the database itself cannot be read, and holds no newest entry.
    EXPECT_EQ(Db("profile/places.sqlite", false).TryExec("SELECT count(*) FROM moz_bookmarks"),
              SQLITE_BUSY);
    EXPECT_EQ(ReadBytes("profile/places.sqlite").find("Newest"), std::string::npos);
    const auto before = Snapshot("profile");
    ASSERT_TRUE(before.contains("places.sqlite-wal"));

    Pairs expected = m_expected;
    expected.emplace_back("Newest 1", "https://newest1.example/");
    expected.emplace_back("Newest 2", "https://newest2.example/");
    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), expected);
    EXPECT_EQ(Snapshot("profile"), before) << "the profile was written";

    (void)!write(release[1], &byte, 1);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST_F(FirefoxPlacesTest, AProfileWithoutPlacesIsReported) {
    fs::create_directory("profile");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
    WriteBytes("profile/places.sqlite", "not a database");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
}

} // namespace

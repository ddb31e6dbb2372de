#include "external/FirefoxPlaces.h"
#include "external/ExternalError.h"
#include "tests/external/Bookmarks.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/unit/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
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
    // With the two bookmarks that a running Firefox added.
    const Pairs m_expectedNewest = [this] {
        Pairs expected = m_expected;
        expected.emplace_back("Newest 1", "https://newest1.example/");
        expected.emplace_back("Newest 2", "https://newest2.example/");
        return expected;
    }();
};

TEST_F(FirefoxPlacesTest, TakesMenuToolbarOtherAndMobileDepthFirstByPositionWithoutTags) {
    MakeProfile();
    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), m_expected);
}

// A running Firefox, as another process: the database in WAL mode under an exclusive lock,
// and the newest bookmarks only in its log. Asked to, it moves the log into the database and
// empties it, as Firefox does now and then, or adds one more bookmark.
class RunningFirefox {
public:
    explicit RunningFirefox(const std::string& database) {
        if (pipe(m_commands) != 0 || pipe(m_answers) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            {
                Db db(database, false);
                db.Exec("PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; "
                        "PRAGMA wal_autocheckpoint=0;");
                db.Bookmark(Db::MOBILE, 1, "Newest 1", "https://newest1.example/");
                db.Bookmark(Db::MOBILE, 2, "Newest 2", "https://newest2.example/");
                for (char command = 'r'; command != 'q';) {
                    if (command == 'c')
                        db.Exec("PRAGMA wal_checkpoint(TRUNCATE);");
                    else if (command == 'a')
                        db.Bookmark(Db::MOBILE, 3, "Newest 3", "https://newest3.example/");
                    if (write(m_answers[1], &command, 1) != 1 ||
                        read(m_commands[0], &command, 1) != 1)
                        break;
                }
            }
            _exit(testing::Test::HasFailure() ? 1 : 0);
        }
        Answer();
    }
    ~RunningFirefox() { EXPECT_EQ(Quit(), 0); }

    void Checkpoint() { Tell('c'); }
    void AddBookmark() { Tell('a'); } // "Newest 3"
    // Its exit status once it has closed the database.
    int Quit() {
        if (m_pid <= 0)
            return -1;
        Tell('q');
        int status = -1;
        waitpid(std::exchange(m_pid, -1), &status, 0);
        return status;
    }

private:
    void Tell(char command) {
        ASSERT_EQ(write(m_commands[1], &command, 1), 1);
        if (command != 'q')
            Answer();
    }
    void Answer() {
        char answer;
        ASSERT_EQ(read(m_answers[0], &answer, 1), 1);
    }

    pid_t m_pid = -1;
    int m_commands[2] = {-1, -1};
    int m_answers[2] = {-1, -1};
};

// As a running Firefox holds it: the newest bookmarks are read from the log.
TEST_F(FirefoxPlacesTest, ReadsTheNewestBookmarksOfADatabaseThatAnotherProcessHoldsLocked) {
    MakeProfile();
    RunningFirefox firefox("profile/places.sqlite");

    // The fault being avoided: the database itself cannot be read, and holds no newest entry.
    EXPECT_EQ(Db("profile/places.sqlite", false).TryExec("SELECT count(*) FROM moz_bookmarks"),
              SQLITE_BUSY);
    EXPECT_EQ(ReadBytes("profile/places.sqlite").find("Newest"), std::string::npos);
    const auto before = Snapshot("profile");
    ASSERT_TRUE(before.contains("places.sqlite-wal"));

    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), m_expectedNewest);
    EXPECT_EQ(Snapshot("profile"), before) << "the profile was written";
}

// Holds this process's first open of a file until a step has run, as if another program acted
// at that moment; opens after it go through at once. Needs CAP_SYS_ADMIN (fanotify).
class FirstOpenHeld {
public:
    FirstOpenHeld(const fs::path& path, std::function<void()> step) {
        m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (m_fd < 0 || fanotify_mark(m_fd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()))
            return;
        m_thread = std::jthread([this, step = std::move(step)](std::stop_token stop) {
            bool bHeld = false;
            pollfd ready{m_fd, POLLIN, 0};
            while (!stop.stop_requested()) {
                if (poll(&ready, 1, 20) <= 0)
                    continue;
                fanotify_event_metadata event;
                if (read(m_fd, &event, sizeof event) != sizeof event)
                    continue;
                if (event.pid == getpid() && !std::exchange(bHeld, true))
                    step();
                const fanotify_response allow{event.fd, FAN_ALLOW};
                (void)!write(m_fd, &allow, sizeof allow);
                close(event.fd);
            }
        });
    }
    ~FirstOpenHeld() {
        m_thread = {};
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Holds() const { return m_thread.joinable(); }

private:
    int m_fd = -1;
    std::jthread m_thread;
};

// Firefox writes between the copy of the database and that of its log: the copies together
// miss bookmarks, or the log shrinks under its copy, and both are taken again.
TEST_F(FirefoxPlacesTest, ACopyDuringWhichFirefoxWroteIsTakenAgain) {
    struct Case {
        const char* write;
        void (RunningFirefox::*step)();
        Pairs added;
    };
    const Case cases[] = {
        {"moves its log into the database", &RunningFirefox::Checkpoint, {}},
        {"adds a bookmark",
         &RunningFirefox::AddBookmark,
         {{"Newest 3", "https://newest3.example/"}}},
    };
    for (const Case& c : cases) {
        fs::remove_all("profile");
        MakeProfile();
        RunningFirefox firefox("profile/places.sqlite");
        const FirstOpenHeld held("profile/places.sqlite-wal", [&] { (firefox.*c.step)(); });
        if (!held.Holds())
            GTEST_SKIP() << "holding an open takes fanotify (root): " << std::strerror(errno);
        Pairs expected = m_expectedNewest;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        try {
            EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), expected) << "Firefox " << c.write;
        } catch (const CExternalError& error) {
            ADD_FAILURE() << "Firefox " << c.write << ": " << error.what();
        }
    }
}

TEST_F(FirefoxPlacesTest, AProfileWithoutPlacesIsReported) {
    fs::create_directory("profile");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
    WriteBytes("profile/places.sqlite", "not a database");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
}

} // namespace

#include "external/FirefoxPlaces.h"
#include "external/ExternalError.h"
#include "tests/TempFolder.h"
#include "tests/external/Bookmarks.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/external/ScopedVariable.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/file.h>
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
            files[entry.path().filename()] = readFile(entry.path());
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

// The roots by the names the Japanese menus give them, the folders by their own.
TEST_F(FirefoxPlacesTest, EachBookmarkHasTheFoldersItIsIn) {
    MakeProfile();
    std::vector<std::string> folders;
    for (const CBookmark& bookmark : ReadFirefoxPlaces("profile"))
        folders.push_back(bookmark.m_strFolder);
    const std::vector<std::string> expected = {
        "ブックマークメニュー",
        "ブックマークメニュー › Folder",
        "ブックマークメニュー › Folder › Inner",
        "ブックマークメニュー › Folder",
        "ブックマークメニュー",
        "ブックマークツールバー",
        "ブックマークツールバー",
        "他のブックマーク",
        "モバイルのブックマーク",
    };
    EXPECT_EQ(folders, expected);
}

// A running Firefox, as another process: the database in WAL mode under an exclusive lock,
// and the newest bookmarks only in its log. Asked to, it moves the log into the database and
// empties it, as Firefox does now and then, or moves it and keeps the file, which its next
// write then begins anew from the start, or adds one more bookmark.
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
                    else if (command == 'p')
                        db.Exec("PRAGMA wal_checkpoint(PASSIVE);");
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
    void CheckpointKeepingTheLog() { Tell('p'); }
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
    EXPECT_EQ(readFile("profile/places.sqlite").find("Newest"), std::string::npos);
    const auto before = Snapshot("profile");
    ASSERT_TRUE(before.contains("places.sqlite-wal"));

    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), m_expectedNewest);
    EXPECT_EQ(Snapshot("profile"), before) << "the profile was written";
}

// Holds this process's nth open or read of a file (FAN_OPEN_PERM, FAN_ACCESS_PERM) until a
// step has run, as if another program acted at that moment; the other opens or reads go
// through at once, the step's own too. Needs CAP_SYS_ADMIN (fanotify).
class EventHeld {
public:
    EventHeld(const fs::path& path, std::uint64_t mask, int nth, std::function<void()> step) {
        m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (m_fd < 0 || fanotify_mark(m_fd, FAN_MARK_ADD, mask, AT_FDCWD, path.c_str()))
            return;
        m_thread = std::jthread([this, nth, step = std::move(step)](std::stop_token stop) {
            int nSeen = 0;
            int held = -1;
            std::atomic<bool> bStepDone = false;
            std::jthread stepper;
            const auto allow = [this](int fd) {
                const fanotify_response response{fd, FAN_ALLOW};
                (void)!write(m_fd, &response, sizeof response);
                close(fd);
            };
            pollfd ready{m_fd, POLLIN, 0};
            while (!stop.stop_requested()) {
                if (held >= 0 && bStepDone)
                    allow(std::exchange(held, -1));
                if (poll(&ready, 1, 20) <= 0)
                    continue;
                fanotify_event_metadata event;
                if (read(m_fd, &event, sizeof event) != sizeof event)
                    continue;
                if (event.pid == getpid() && ++nSeen == nth) {
                    held = event.fd;
                    stepper = std::jthread([&] {
                        step();
                        bStepDone = true;
                    });
                } else {
                    allow(event.fd);
                }
            }
            stepper = {};
            if (held >= 0)
                allow(held);
        });
    }
    ~EventHeld() {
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
        const EventHeld held("profile/places.sqlite-wal", FAN_OPEN_PERM, 1,
                             [&] { (firefox.*c.step)(); });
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

// Firefox writes its log again after the log was copied, the database untouched: having moved
// the log into the database, its next write begins the log anew over the old one, which keeps
// its size. The copy of the old log is taken again.
TEST_F(FirefoxPlacesTest, ACopyWhoseLogFirefoxWroteAfterItsCopyIsTakenAgain) {
    MakeProfile();
    RunningFirefox firefox("profile/places.sqlite");
    firefox.CheckpointKeepingTheLog();
    const fs::path log = "profile/places.sqlite-wal";
    // Its last change an hour back, so that the write shows whatever the clock's steps.
    fs::last_write_time(log, fs::last_write_time(log) - std::chrono::hours(1));
    const std::uintmax_t nLogSize = fs::file_size(log);
    // The log is read in one piece; the read after it finds its end.
    const EventHeld held(log, FAN_ACCESS_PERM, 2, [&] { firefox.AddBookmark(); });
    if (!held.Holds())
        GTEST_SKIP() << "holding a read takes fanotify (root): " << std::strerror(errno);
    Pairs expected = m_expectedNewest;
    expected.emplace_back("Newest 3", "https://newest3.example/");
    try {
        EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), expected);
    } catch (const CExternalError& error) {
        ADD_FAILURE() << error.what();
    }
    EXPECT_EQ(fs::file_size(log), nLogSize) << "the log grew: it was not begun anew";
}

// The copies go to a temporary folder of the test's own.
class FirefoxCopyTest : public FirefoxPlacesTest {
protected:
    void SetUp() override {
        FirefoxPlacesTest::SetUp();
        fs::create_directory("temp");
        m_temp.emplace("TMPDIR", (m_folder / "temp").c_str());
    }
    void TearDown() override {
        m_temp.reset();
        FirefoxPlacesTest::TearDown();
    }
    static std::set<std::string> InTemp() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("temp"))
            names.insert(entry.path().filename());
        return names;
    }

    static bool CopyInTemp() {
        std::error_code error;
        for (const std::string& name : InTemp()) {
            if (fs::exists("temp/" + name + "/places.sqlite", error))
                return true;
        }
        return false;
    }

    std::optional<ScopedVariable> m_temp;
};

// A places.sqlite of 1 GiB with nothing on disk would fill the temporary folder, often
// memory, with 1 GiB of zeros.
TEST_F(FirefoxCopyTest, ADatabaseMostlyOfHolesIsNotCopied) {
    MakeProfile();
    fs::resize_file("profile/places.sqlite", std::uintmax_t(1) << 30);
    try {
        ReadFirefoxPlaces("profile");
        ADD_FAILURE() << "read";
    } catch (const CExternalError& error) {
        EXPECT_NE(std::string(error.what()).find("コピーしません"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(InTemp(), std::set<std::string>());
}

// Only the user's own copies whose import is gone: a live import's, another user's and
// anything else in the temporary folder stay.
TEST_F(FirefoxCopyTest, ACopyLeftByAKilledImportIsRemovedByTheNextImport) {
    MakeProfile();
    std::set<std::string> left;
    for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
        const pid_t importer = fork();
        if (importer == 0) {
            try {
                for (;;)
                    ReadFirefoxPlaces("profile");
            } catch (...) {
            }
            _exit(1);
        }
        while (!CopyInTemp())
            std::this_thread::yield();
        kill(importer, SIGKILL);
        waitpid(importer, nullptr, 0);
        // Again when the kill fell between two copies, or before the next one was made.
        left = CopyInTemp() ? InTemp() : std::set<std::string>();
    }
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left.begin()->starts_with("quivermark-places-")) << *left.begin();
    ASSERT_TRUE(CopyInTemp());

    fs::create_directory("temp/quivermark-places-live");
    const int live = open("temp/quivermark-places-live", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    fs::create_directory("temp/other-program");
    std::set<std::string> kept = {"quivermark-places-live", "other-program"};
    if (geteuid() == 0) {
        fs::create_directory("temp/quivermark-places-another-user");
        chown("temp/quivermark-places-another-user", 65534, 65534);
        kept.insert("quivermark-places-another-user");
    }

    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), m_expected);
    EXPECT_EQ(InTemp(), kept);
    close(live);
}

// SQLite gives a text back as it was stored, UTF-8 or not; a bad byte spoils only its own
// character, as in a bookmark file that declares UTF-8.
TEST_F(FirefoxPlacesTest, ABadByteInATitleOrAnAddressIsReplacedAlone) {
    fs::create_directory("profile");
    {
        Db db("profile/places.sqlite", true);
        db.Bookmark(Db::MENU, 0, "前\xff後", "https://bad\x80.example/");
        db.Bookmark(Db::MENU, 1, "日本\xe8\xaa", "https://good.example/");
    }
    const Pairs expected = {{"前\uFFFD後", "https://bad\uFFFD.example/"},
                            {"日本\uFFFD", "https://good.example/"}};
    EXPECT_EQ(pairsOf(ReadFirefoxPlaces("profile")), expected);
}

// A page the bookmarks' query never reads, damaged as a copy torn by a write is: SQLite's own
// check finds it, and the copy is not read.
TEST_F(FirefoxPlacesTest, ADamagedDatabaseIsReportedNotRead) {
    MakeProfile();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("profile/places.sqlite", &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage FROM sqlite_master "
                       "WHERE name = 'moz_places_url_uniqueindex'",
                       -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const long long page = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const std::string bytes = readFile("profile/places.sqlite");
    const size_t pageSize = 4096;
    std::string damaged = bytes;
    std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>((page - 1) * pageSize), 16, '\x7f');
    writeFile("profile/places.sqlite", damaged);
    try {
        ReadFirefoxPlaces("profile");
        ADD_FAILURE() << "read a damaged database";
    } catch (const CExternalError& error) {
        EXPECT_NE(std::string(error.what()).find("データベースが壊れています。"), std::string::npos)
            << error.what();
    }
}

TEST_F(FirefoxPlacesTest, AProfileWithoutPlacesIsReported) {
    fs::create_directory("profile");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
    writeFile("profile/places.sqlite", "not a database");
    EXPECT_THROW(ReadFirefoxPlaces("profile"), CExternalError);
}

} // namespace

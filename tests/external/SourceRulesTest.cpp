/*
 * Checks how the bookmark readers and the browser profile search treat files that are not plain
 * files, files past a size limit and cancels made during a read. Read and Search turn every result
 * into text, so that OutcomeInChild can hand it back as one string to compare or search. The first
 * test crosses each source with each hostile kind, every case in a new folder that is both the
 * current folder and HOME. The later tests check the limit through ReadBookmarkSource and
 * CSourceFile, and use a ReadGate to cancel between two pieces of a read.
 */
#include "external/BookmarkHtmlReader.h"
#include "external/BookmarkSource.h"
#include "external/BrowserProfiles.h"
#include "external/ChromiumBookmarks.h"
#include "external/ExternalError.h"
#include "external/FirefoxPlaces.h"
#include "external/SourceFile.h"
#include "tests/TempFolder.h"
#include "tests/external/InChild.h"
#include "tests/external/PlacesDatabase.h"
#include "tests/external/ReadGate.h"
#include "tests/external/ScopedVariable.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Db = CPlacesDatabase;

// Every file an import or the profiles' search opens, each made a pipe, a device, a folder
// or another user's link in turn.
class SourceRulesTest : public TempFolderTest {
protected:
    // Each case makes a home of its own.
    const ScopedVariable m_home{"HOME", nullptr};
    // Unset, so that a value from the session running the tests cannot lead the search away from
    // the .config of each case's HOME.
    const ScopedVariable m_config{"XDG_CONFIG_HOME", nullptr};

    // Gives "bookmarks 3" for three bookmarks read, or "error: " and the message of a
    // CExternalError. An exception of another type is not caught here.
    static std::string Read(const std::function<CBookmarks()>& read) {
        try {
            return "bookmarks " + std::to_string(read().size());
        } catch (const CExternalError& error) {
            return std::string("error: ") + error.what();
        }
    }

    // Problems come back through the vector and not as an exception, so a refused file shows as a
    // line after the count, as in "1 profiles\nerror: ...".
    static std::string Search() {
        std::vector<std::string> problems;
        std::string outcome = std::to_string(FindBrowserProfiles(problems).size()) + " profiles";
        for (const std::string& problem : problems)
            outcome += "\nerror: " + problem;
        return outcome;
    }
};

// One file that a reader or the search opens. Its paths are relative, so prepare and read count on
// the case's folder being the current one.
struct Source {
    const char* name;
    const char* file; // the one made hostile
    std::function<void()> prepare;
    std::function<std::string()> read;
};

// One way to spoil a file: make puts it at the given path, and reason is the part of the message
// that must then appear.
struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
    bool bRootOnly = false;
};

TEST_F(SourceRulesTest, PipesDevicesFoldersAndOtherUsersLinksAreRefusedWithoutWaiting) {
    // A database with a bookmark in it, so that the -wal file beside it is the only thing to
    // refuse.
    const auto firefoxProfile = [] {
        fs::create_directories("profile");
        Db db("profile/places.sqlite", true);
        db.Bookmark(Db::MENU, 0, "Menu", "https://menu.example/");
    };
    const auto chromiumProfile = [] {
        fs::create_directories(".config/chromium/Default");
        writeFile(".config/chromium/Default/Bookmarks", "{\"roots\": {}}");
    };
    // Here prepare makes what surrounds the file and must leave the name itself free, as mkfifo
    // and create_symlink fail on a name already taken.
    const Source sources[] = {
        {"bookmark HTML", "source", [] {},
         [] { return Read([] { return ReadBookmarkHtml("source"); }); }},
        {"Chromium Bookmarks", "source", [] {},
         [] { return Read([] { return ReadChromiumBookmarks("source"); }); }},
        {"a Chromium profile's Bookmarks", "profile/Bookmarks",
         [] { fs::create_directories("profile"); },
         [] { return Read([] { return ReadBookmarkSource("profile"); }); }},
        {"places.sqlite", "profile/places.sqlite", [] { fs::create_directories("profile"); },
         [] { return Read([] { return ReadFirefoxPlaces("profile"); }); }},
        {"places.sqlite-wal", "profile/places.sqlite-wal", firefoxProfile,
         [] { return Read([] { return ReadFirefoxPlaces("profile"); }); }},
        {"profiles.ini", ".mozilla/firefox/profiles.ini",
         [&] {
             fs::create_directories(".mozilla/firefox");
             chromiumProfile();
         },
         Search},
        {"Local State", ".config/chromium/Local State", chromiumProfile, Search},
    };
    // An ordinary open of a pipe for reading waits for a writer, and a read of /dev/zero meets no
    // end, so a reader that does not look at the kind of file first could hang.
    const Hostile kinds[] = {
        {"pipe", [](const fs::path& at) { mkfifo(at.c_str(), 0666); }, "通常のファイルではない"},
        {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "通常のファイルではない"},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }, "通常のファイルではない"},
        {"another user's link",
         [](const fs::path& at) {
             // The target is an ordinary file, which leaves the owner of the link as the only
             // ground for a refusal.
             writeFile(at.string() + ".target", "{\"roots\": {}}");
             // The link holds only a file name, which is looked up from the link's own folder:
             // profile/Bookmarks leads to Bookmarks.target beside it.
             fs::create_symlink(at.filename().string() + ".target", at);
             // Changes the owner of the link itself and not of its target. Only root may give a
             // file away, hence the bRootOnly of this kind.
             lchown(at.c_str(), 65534, 65534);
         },
         "ほかのユーザーのシンボリックリンク", true},
    };
    // Numbers the case folders and counts the cases: 7 sources by 4 kinds make 28 as root, and 21
    // for other users, who skip the last kind.
    int tried = 0;
    int refused = 0;
    for (const Source& source : sources) {
        for (const Hostile& kind : kinds) {
            if (kind.bRootOnly && geteuid() != 0)
                continue;
            SCOPED_TRACE(std::string(source.name) + " as a " + kind.name);
            const fs::path folder = m_folder / std::to_string(tried++);
            fs::create_directory(folder);
            // Has to come before prepare and read, which use relative paths. The fixture's m_home
            // gives HOME back when the test ends.
            fs::current_path(folder);
            setenv("HOME", folder.c_str(), 1);
            source.prepare();
            kind.make(folder / source.file);
            const std::string outcome = OutcomeInChild(source.read);
            // The bracket after the name pins the end of the path: a refusal of places.sqlite does
            // not pass for one of places.sqlite-wal, nor the other way round.
            const bool bRefused =
                outcome.find(kind.reason) != std::string::npos &&
                outcome.find(std::string(source.file) + "）") != std::string::npos;
            EXPECT_TRUE(bRefused) << outcome;
            refused += bRefused;
        }
    }
    std::printf("figure: pipes, a device, folders and other users' links as the files of an "
                "import or the profiles' search: %d of %d refused with a message, none waited\n",
                refused, tried);
}

TEST_F(SourceRulesTest, ASourceOverTheLimitIsRefusedWithTheLimitInTheMessage) {
    writeFile("large.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n");
    // 2147483649 bytes, one more than 2 GiB.
    fs::resize_file("large.html", (std::uintmax_t(2) << 30) + 1); // sparse: no disk taken
    const std::string outcome =
        OutcomeInChild([] { return Read([] { return ReadBookmarkSource("large.html"); }); });
    EXPECT_NE(outcome.find("2 GiB"), std::string::npos) << outcome;
}

// The limit holds for the bytes read, not only for the size at the open: a file that grows
// while it is read is refused once it passes the limit.
TEST_F(SourceRulesTest, ASourceIsReadUpToItsLimitAndNoFurther) {
    // A limit of 1048576 bytes handed to CSourceFile keeps the files of this test small.
    constexpr std::uint64_t kLimit = std::uint64_t(1) << 20;
    const struct {
        const char* name;
        std::uint64_t nSize;
        std::uint64_t nGrowth; // after the open
        bool bRead;
    } cases[] = {
        {"exactly at the limit", kLimit, 0, true},
        {"one byte past it", kLimit + 1, 0, false},
        {"at the limit, then growing past it", kLimit, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("source", std::string(c.nSize, 'x'));
        std::string outcome;
        try {
            CSourceFile file("source", "読み込めません。", nullptr, kLimit);
            // The stream is a temporary, closed at the end of this statement, so the added byte is
            // in the file after the open and before ReadAll.
            std::ofstream("source", std::ios::app) << std::string(c.nGrowth, 'x');
            outcome = std::to_string(file.ReadAll().size()) + " bytes";
        } catch (const CExternalError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.bRead ? std::to_string(c.nSize) + " bytes"
                                   : "読み込めません。\nファイルが大きすぎます。読み込めるのは "
                                     "1 MiB までです。");
    }
}

// A cancel made while a long read is under way: the read stops at the piece it is on.
TEST_F(SourceRulesTest, ACancelStopsEachReaderInsideItsRead) {
    std::string links;
    std::string nodes;
    // Only links is measured, but each JSON node is longer than the HTML line of the same number,
    // so nodes passes 2 MiB as well.
    for (int i = 0; links.size() < 2 * 1024 * 1024; ++i) {
        const std::string n = std::to_string(i);
        links += "<DT><A HREF=\"https://" + n + ".example/\">Title " + n + "</A>\n";
        nodes += (i ? "," : "") + std::string("{\"type\": \"url\", \"name\": \"T\", ") +
                 "\"url\": \"https://" + n + ".example/\"}";
    }
    writeFile("bookmarks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" + links);
    writeFile("Bookmarks", R"({"roots": {"bookmark_bar": {"children": [)" + nodes + "]}}}");
    fs::create_directories("profile");
    {
        Db db("profile/places.sqlite", true);
        // The blob makes the database longer than 2 MiB without a bookmark more. The block around
        // it ends the life of db before a reader opens the file.
        db.Exec("CREATE TABLE padding (bytes BLOB); "
                "INSERT INTO padding VALUES (zeroblob(2 * 1024 * 1024));");
    }
    struct Reader {
        const char* name;
        const char* file;
        std::function<CBookmarks(CProgress&)> read;
    };
    const Reader readers[] = {
        {"bookmark HTML", "bookmarks.html",
         [](CProgress& p) { return ReadBookmarkHtml("bookmarks.html", &p); }},
        {"Chromium Bookmarks", "Bookmarks",
         [](CProgress& p) { return ReadChromiumBookmarks("Bookmarks", &p); }},
        {"Firefox profile", "profile/places.sqlite",
         [](CProgress& p) { return ReadFirefoxPlaces("profile", &p); }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        CProgress progress;
        // The user cancels once the reader has read a piece, before its next piece.
        const ReadGate gate({reader.file}, [&progress] {
            if (progress.Done() > 0)
                progress.Cancel();
        });
        if (!gate.Unavailable().empty())
            GTEST_SKIP() << "cannot hold a reader between its reads: " << gate.Unavailable();
        EXPECT_THROW(reader.read(progress), CProgress::CCancelled);
        // Shows that the read stopped short, and that the cancel was not merely noticed after the
        // last byte.
        EXPECT_LT(progress.Done(), progress.Total());
    }
}

} // namespace

#include "external/Favicons.h"
#include "external/ExternalError.h"
#include "external/GzipData.h"
#include "tests/FaviconsDatabase.h"
#include "tests/TempFolder.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Db = CFaviconsDatabase;

std::string Text(const std::shared_ptr<const std::string>& bytes) {
    return bytes ? *bytes : "(none)";
}

// What each page's icon reads as: its small picture, then its large one.
std::vector<std::string> Shown(const std::vector<CFavicon>& icons) {
    std::vector<std::string> shown;
    for (const CFavicon& icon : icons)
        shown.push_back(Text(icon.m_pSmall) + " / " + Text(icon.m_pLarge));
    return shown;
}

const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>";
const std::string kQuoted = "https://quote.example/it's \"here\"";

class FaviconsTest : public TempFolderTest, public testing::WithParamInterface<Db::Schema> {};

// Every page a bookmark may have: one with pictures of several widths, one whose icon was kept
// packed, an SVG, one known only by its host's root page, a URL with quotes in it, and one the
// browser has no icon for.
TEST_P(FaviconsTest, EachPageGetsItsOwnIconElseItsRootPages) {
    const Db::Schema schema = GetParam();
    const bool bWidths = schema != Db::CHROMIUM_BITMAPLESS;
    {
        Db db("icons.sqlite", schema);
        if (bWidths) {
            db.Icon("https://sizes.example/a", 64, "sizes-64", "https://sizes.example/i.ico");
            db.Icon("https://sizes.example/a", 16, "sizes-16", "https://sizes.example/i.ico");
            db.Icon("https://sizes.example/a", 32, "sizes-32", "https://sizes.example/i.ico");
        } else {
            db.Icon("https://sizes.example/a", 0, "sizes-any");
        }
        db.Icon("https://packed.example/", 16, Gzipped("unpacked-icon"));
        db.Icon("https://vector.example/doc", schema <= Db::FIREFOX_FIRST ? 65535 : 16, kSvg);
        db.Icon("https://root.example/", 16, "root-16");
        db.Icon("https://root.example/other", 16, "other-16");
        db.Icon(kQuoted, 16, "quoted-16");
    }
    const std::vector<std::string_view> pages = {"https://sizes.example/a",
                                                 "https://packed.example/",
                                                 "https://vector.example/doc",
                                                 "HTTPS://Root.Example/deep/page?x=1",
                                                 kQuoted,
                                                 "https://quote.example/it's",
                                                 "https://unknown.example/",
                                                 "not a url"};
    const CBrowserProfile::Kind kind =
        schema <= Db::FIREFOX_FIRST ? CBrowserProfile::FIREFOX : CBrowserProfile::CHROMIUM;
    const std::vector<std::string> sizes = bWidths
                                               ? std::vector<std::string>{"sizes-16 / sizes-32"}
                                               : std::vector<std::string>{"sizes-any / sizes-any"};
    EXPECT_EQ(
        Shown(ReadFaviconsDatabase("icons.sqlite", kind, pages)),
        (std::vector<std::string>{sizes[0], "unpacked-icon / unpacked-icon", kSvg + " / " + kSvg,
                                  "root-16 / root-16", "quoted-16 / quoted-16", "(none) / (none)",
                                  "(none) / (none)", "(none) / (none)"}));
}

INSTANTIATE_TEST_SUITE_P(Schemas, FaviconsTest,
                         testing::Values(Db::FIREFOX, Db::FIREFOX_FIRST, Db::CHROMIUM,
                                         Db::CHROMIUM_BITMAPLESS));

// Firefox keeps a host's /favicon.ico once, for no page: a page whose root page has no icon
// of its own shows it; the root page's own icon comes first.
TEST_F(TempFolderTest, FirefoxFallsBackToTheHostsFaviconIco) {
    {
        Db db("favicons.sqlite", Db::FIREFOX);
        db.RootIcon("https://plain.example/favicon.ico", 16, "plain-ico");
        db.RootIcon("https://both.example/favicon.ico", 16, "both-ico");
        db.Icon("https://both.example/", 16, "both-root-page");
    }
    EXPECT_EQ(Shown(ReadFaviconsDatabase("favicons.sqlite", CBrowserProfile::FIREFOX,
                                         {"https://plain.example/a/b", "https://both.example/c",
                                          "https://none.example/"})),
              (std::vector<std::string>{"plain-ico / plain-ico", "both-root-page / both-root-page",
                                        "(none) / (none)"}));
}

// The profile's own database is copied with its log before it is read, as a running browser
// keeps its newest icons in the log; a profile without one has no icons, and one that is no
// database is refused with a message.
TEST_F(TempFolderTest, ProfilesAreReadFromACopyWithTheLog) {
    fs::create_directory("firefox");
    Db db("firefox/favicons.sqlite", Db::FIREFOX);
    db.Exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    db.Icon("https://logged.example/", 16, "in-the-log");
    ASSERT_TRUE(fs::exists("firefox/favicons.sqlite-wal"));
    const std::string before = readFile("firefox/favicons.sqlite");
    const CBrowserProfile firefox{CBrowserProfile::FIREFOX, "Firefox (default)", "firefox"};
    EXPECT_EQ(Shown(ReadFavicons(firefox, {"https://logged.example/"})),
              std::vector<std::string>{"in-the-log / in-the-log"});
    EXPECT_EQ(readFile("firefox/favicons.sqlite"), before);

    fs::create_directory("chromium");
    const CBrowserProfile chromium{CBrowserProfile::CHROMIUM, "Chromium (Default)", "chromium"};
    EXPECT_EQ(Shown(ReadFavicons(chromium, {"https://a.example/"})),
              std::vector<std::string>{"(none) / (none)"});
    writeFile("chromium/Favicons", "not a database");
    try {
        ReadFavicons(chromium, {"https://a.example/"});
        ADD_FAILURE() << "no error";
    } catch (const CExternalError& error) {
        EXPECT_STREQ(error.what(), "ブラウザのアイコン（Favicons）を読み込めません。\n"
                                   "データベースのファイルではありません。");
    }
}

// A picture that cannot be unpacked is left out: the page shows its other size in both
// places, or no icon when neither reads.
TEST_F(TempFolderTest, AnUnreadablePictureGivesWayToTheOtherSize) {
    const std::string cut = Gzipped("lost").substr(0, 12);
    {
        Db db("icons.sqlite", Db::FIREFOX);
        db.Icon("https://small-cut.example/", 16, cut, "https://small-cut.example/16.ico");
        db.Icon("https://small-cut.example/", 32, "large-32", "https://small-cut.example/32.ico");
        db.Icon("https://both-cut.example/", 16, cut);
    }
    EXPECT_EQ(
        Shown(ReadFaviconsDatabase("icons.sqlite", CBrowserProfile::FIREFOX,
                                   {"https://small-cut.example/", "https://both-cut.example/"})),
        (std::vector<std::string>{"large-32 / large-32", "(none) / (none)"}));
}

TEST(GzipDataTest, PackedBytesAreUnpackedWithinTheLimit) {
    const std::string packed = Gzipped(std::string(1000, 'x'));
    EXPECT_EQ(UnpackedGzip("plain bytes", 100), "plain bytes");
    EXPECT_EQ(UnpackedGzip(packed, 1000), std::string(1000, 'x'));
    EXPECT_EQ(UnpackedGzip(packed, 999), std::nullopt);                               // a bomb
    EXPECT_EQ(UnpackedGzip(packed.substr(0, packed.size() / 2), 1000), std::nullopt); // cut
    EXPECT_EQ(UnpackedGzip("\x1f\x8b not gzip", 1000), std::nullopt);
    EXPECT_EQ(UnpackedGzip(std::string(101, 'y'), 100), std::nullopt);
}

} // namespace

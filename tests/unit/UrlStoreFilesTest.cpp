/*
 * Checks what CUrlStore reads from and writes to url.ini and url.qvl, comparing the exact bytes on
 * disk with what the store reports. Constructing a store loads both files from the current folder
 * and fills in one that is missing or empty, so a test puts its files in place first and
 * constructs the store afterwards. Edits stay in memory until Save is called for the settings or
 * the list. The test for cut lists goes past the store and calls ReadListEntries on an open file.
 */
#include "os/StdioFile.h"
#include "store/ListFormat.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <utility>
#include <vector>

namespace {

using UrlStoreFilesTest = TempFolderTest;

// With no browser set, the blank separator follows the "[Browser]" header directly, giving 4
// lines. A browser adds its own line between them, giving 5.
const std::string kSettingsWithoutBrowser =
    "[Browser]\r\n\r\n[HOME PAGE]\r\nhttps://example.com/\r\n";
// The header line with its CRLF and no entries, so tests can append "title\r\nurl\r\n" pairs to
// it.
const std::string kEmptyList = listFile({});

Entries EntriesOf(const CUrlStore& store) {
    Entries entries;
    // Entry positions run from 1 up to and including GetCount().
    for (int i = 1; i <= store.GetCount(); ++i)
        entries.emplace_back(store.GetTitle(i).str(), store.GetUrl(i).str());
    return entries;
}

TEST_F(UrlStoreFilesTest, FirstStartInAnEmptyFolderWritesBothFiles) {
    CUrlStore store;
    // No Save was called: loading alone wrote the defaults.
    EXPECT_EQ(readFile("url.ini"), kSettingsWithoutBrowser);
    EXPECT_EQ(readFile("url.qvl"), kEmptyList);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_TRUE(store.GetBrowser().IsEmpty());
    EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
    EXPECT_EQ(store.GetListPath(), CString((m_folder / "url.qvl").c_str()));
    EXPECT_TRUE(store.TakeLoadProblems().IsEmpty());
}

TEST_F(UrlStoreFilesTest, SettingsWithABrowserHaveFiveLinesAndReadBack) {
    {
        CUrlStore store;
        store.SetBrowser("/usr/bin/ブラウザ");
        store.Save(CUrlStore::FILE_SETTINGS);
    }
    EXPECT_EQ(readFile("url.ini"),
              "[Browser]\r\n/usr/bin/ブラウザ\r\n\r\n[HOME PAGE]\r\nhttps://example.com/\r\n");
    CUrlStore store;
    EXPECT_EQ(store.GetBrowser(), CString("/usr/bin/ブラウザ"));
    EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
}

TEST_F(UrlStoreFilesTest, ReadsSettingsSectionsByTheirHeaders) {
    struct Case {
        const char* fixture;
        const char* browser;
        const char* homePage;
    };
    // In the third case the "[HOME PAGE]" line is used up as the browser's value and no longer
    // opens a section, which is why the default home page is expected.
    const Case cases[] = {
        {"home-page-only.ini", "", "http://home.example/"},
        {"browser-last-line.ini", "", "https://example.com/"},
        // The line after "[Browser]" is a value even when it looks like a header.
        {"browser-then-home-page.ini", "[HOME PAGE]", "https://example.com/"},
        {"sections-repeated.ini", "/usr/bin/last", "http://last.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // On the first pass there is no file yet; remove() then returns false and does not throw.
        std::filesystem::remove("url.ini");
        CopyFixture(c.fixture, "url.ini");
        CUrlStore store;
        EXPECT_EQ(store.GetBrowser(), CString(c.browser));
        EXPECT_EQ(store.GetHomePage(), CString(c.homePage));
        // Loading must leave a file it could read as it is, even where a save would lay it out
        // differently.
        EXPECT_EQ(readFile("url.ini"), readFile(std::filesystem::path(QM_TEST_DATA) / c.fixture));
    }
}

TEST_F(UrlStoreFilesTest, ReadsListPairsInFileOrder) {
    const Entries three = {{"Example", "http://example.com/"},
                           {"日本語のページ", "http://example.jp/"},
                           {"FTP site", "ftp://ftp.example.org/"}};
    struct Case {
        const char* fixture;
        Entries entries;
    };
    // Lines after the header pair up as title, then URL. An odd count leaves a last title with an
    // empty URL, and an extra empty line at the end counts as such a title, giving {"", ""}.
    const Case cases[] = {
        {"three-entries.qvl", three},
        {"lf-only.qvl", three},
        {"odd-line-count.qvl", {{"Example", "http://example.com/"}, {"Title without URL", ""}}},
        {"trailing-empty-line.qvl", {{"Example", "http://example.com/"}, {"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::filesystem::remove("url.qvl");
        CopyFixture(c.fixture, "url.qvl");
        CUrlStore store;
        EXPECT_EQ(EntriesOf(store), c.entries);
    }
}

TEST_F(UrlStoreFilesTest, FilesNotBeginningWithTheirHeaderAreNeitherReadNorWritten) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The header must match exactly and come first: a line or space before it, a space after it or
    // other letter case is enough to make the file foreign.
    const Case cases[] = {
        {"url.ini", "\r\n[Browser]\r\n/usr/bin/b\r\n"},
        {"url.ini", " [Browser]\r\n/usr/bin/b\r\n"},
        {"url.ini", "[Browser] \r\n/usr/bin/b\r\n"},
        {"url.ini", "[browser]\r\n/usr/bin/b\r\n"},
        {"url.ini", "[Home Page]\r\nhttp://x/\r\n"},
        {"url.qvl", kListFileHeader + " \r\nt\r\nu\r\n"},
        {"url.qvl", "[quivermark list]\r\nt\r\nu\r\n"},
        {"url.qvl", readFile(std::filesystem::path(QM_TEST_DATA) / "byte-order-mark.qvl")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Both files go, so that a case has one foreign file and the store creates the other
        // afresh.
        std::filesystem::remove("url.ini");
        std::filesystem::remove("url.qvl");
        writeFile(c.name, c.bytes);
        CUrlStore store;
        EXPECT_EQ(store.GetCount(), 0);
        EXPECT_TRUE(store.GetBrowser().IsEmpty());
        EXPECT_EQ(store.GetHomePage(), CString("https://example.com/"));
        EXPECT_EQ(readFile(c.name), c.bytes);
    }
}

TEST_F(UrlStoreFilesTest, ZeroByteFilesGetTheirDefaultContent) {
    // An empty file lacks its header too, but it holds nothing to lose, so it is filled like a
    // missing one instead of being left alone like a foreign one.
    writeFile("url.ini", "");
    writeFile("url.qvl", "");
    CUrlStore store;
    EXPECT_EQ(readFile("url.ini"), kSettingsWithoutBrowser);
    EXPECT_EQ(readFile("url.qvl"), kEmptyList);
    EXPECT_EQ(store.GetCount(), 0);
}

// A file written whole ends its last line and gives its last title a URL; one that another
// program is still writing in place may do neither, and its save waits for it. Long lists,
// which are mapped, tell the same.
TEST_F(UrlStoreFilesTest, AListIsTakenForCutWhenItsEndCouldBeAWritersPause) {
    // Grows by whole entries of 31 bytes until it reaches 5 MiB, so it ends with a complete URL
    // line and only the text added after it decides the result.
    const std::string longList = [] {
        std::string bytes;
        while (bytes.size() < 5 * 1024 * 1024)
            bytes += "a title\r\nhttps://example.com/\r\n";
        return bytes;
    }();
    // The cut cases end in a line without its line end ("u"), in half a CRLF ("u\r"), or in a
    // title without a URL ("t\r\n"). In "u\r\n\r\n" the empty line is itself that title.
    const struct {
        std::string bytes;
        bool bMaybeCut;
    } cases[] = {
        {kEmptyList, false},
        {kEmptyList + "t\r\nu\r\n", false},
        {kListFileHeader + "\nt\nu\n", false},
        {kEmptyList + "t\r\nu\r\n\x1A", false},
        {kEmptyList + "t\r\nu\x1A", false}, // a 0x1A is written on purpose
        {kEmptyList + longList, false},
        {kListFileHeader, true},
        {kEmptyList + "t\r\nu", true},
        {kEmptyList + "t\r\nu\r", true},
        {kEmptyList + "t\r\n", true},
        {kEmptyList + "t\r\nu\r\n\r\n", true},
        {kEmptyList + longList + "t\r\nu", true},
        {kEmptyList + longList + "t\r\n", true},
    };
    for (const auto& c : cases) {
        // Shows only the first 30 bytes, since some cases exceed 5 MiB; the size tells apart those
        // that begin alike.
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 30)) + " of " +
                     std::to_string(c.bytes.size()));
        writeFile("url.qvl", c.bytes);
        CStdioFile file;
        ASSERT_TRUE(file.Open("url.qvl", CStdioFile::modeRead | CStdioFile::typeText));
        CString header;
        // ReadListEntries takes over after the header line. For the bare header this read still
        // succeeds, and the missing line end must show in m_bMaybeCut.
        ASSERT_TRUE(file.ReadString(header));
        EXPECT_EQ(ReadListEntries(file).m_bMaybeCut, c.bMaybeCut);
    }
}

TEST_F(UrlStoreFilesTest, SaveAndLoadKeepEveryByteOfTitlesAndUrls) {
    // None of these texts holds a CR or LF, which would end its line in the file, or a 0x1A, which
    // ends the text when read.
    const Entries entries = {
        {"日本語", "http://example.jp/"},
        {"\x01\x7F\x1B[31m controls", "http://x/\t"},
        {"\xFF\xFE not UTF-8 \x80", ""},
        {std::string(1024 * 1024, 't'), std::string(1024 * 1024, 'u')},
        {"", "http://after-empty-title/"},
    };
    {
        CUrlStore store;
        for (const auto& [title, url] : entries)
            store.Append(CString(title), CString(url));
        store.Save(CUrlStore::FILE_LIST);
    }
    std::string expected = kEmptyList;
    for (const auto& [title, url] : entries)
        expected += title + "\r\n" + url + "\r\n";
    EXPECT_EQ(readFile("url.qvl"), expected);

    CUrlStore store;
    EXPECT_EQ(EntriesOf(store), entries);
    // Deleting the first entry moves the rest down, so position 1 stays valid until the list is
    // empty.
    while (store.GetCount() > 0)
        store.Delete(1);
    store.Save(CUrlStore::FILE_LIST);
    // An emptied list is saved as its header line, not as a zero-byte file.
    EXPECT_EQ(readFile("url.qvl"), kEmptyList);
}

TEST_F(UrlStoreFilesTest, LoadMakesPathsAbsoluteSoLaterSavesGoToTheSameFiles) {
    CUrlStore store;
    std::filesystem::create_directory("elsewhere");
    // A store that had kept the relative names would from here on save into "elsewhere".
    std::filesystem::current_path("elsewhere");
    store.SetBrowser("/usr/bin/b");
    store.Save(CUrlStore::FILE_SETTINGS);
    store.Append("t", "u");
    store.Save(CUrlStore::FILE_LIST);
    EXPECT_EQ(readFile(m_folder / "url.ini"),
              "[Browser]\r\n/usr/bin/b\r\n\r\n[HOME PAGE]\r\nhttps://example.com/\r\n");
    EXPECT_EQ(readFile(m_folder / "url.qvl"), kEmptyList + "t\r\nu\r\n");

    // A new list, which the switch creates.
    EXPECT_TRUE(store.SwitchList("other.qvl"));
    // The new path is resolved against the current folder at the time of the switch, not against
    // the folder of the old list.
    EXPECT_EQ(store.GetListPath(), CString((m_folder / "elsewhere" / "other.qvl").c_str()));
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(readFile("other.qvl"), kEmptyList);
}

} // namespace

#include "StoreFolderTest.h"
#include "os/FileException.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"

#include <fstream>
#include <optional>
#include <utility>

namespace {

using HostileFileTest = StoreFolderTest;

const std::string kHeader = listFile({});
const std::string kDefaultHomePage = "https://example.com/";

// Copies the entries into pairs, in order, so that two stores can be compared with ==.
Entries EntriesOf(const CUrlStore& store) {
    Entries entries;
    for (int i = 1; i <= store.GetCount(); ++i)
        entries.emplace_back(store.TitleAt(i), store.UrlAt(i));
    return entries;
}

// A megabyte of every byte value but the line feed and 0x1A, which end a line or the file,
// and NUL, which no list holds.
std::string MegabyteLine() {
    std::string line;
    for (int i = 0; line.size() < (1u << 20); ++i) {
        const char byte = static_cast<char>(i % 256);
        if (byte != '\n' && byte != '\x1A' && byte != '\0')
            line += byte;
    }
    return line;
}

std::string HundredThousandEntries() {
    std::string bytes = kHeader;
    for (int k = 0; k < 100000; ++k)
        bytes += "タイトル " + std::to_string(k) + "\r\nhttp://example.com/" + std::to_string(k) +
                 "\r\n";
    return bytes;
}

// Saving gives back the file byte for byte unless `changed` gives other bytes. A foreign
// file, or one not read to its end, is not taken, and a save must leave it alone.
struct Case {
    const char* label;
    std::string bytes;
    // Entries expected after loading: 0 for a foreign file as well as for an empty list.
    int count;
    std::optional<std::string> changed = std::nullopt;
    bool bForeign = false;
};

TEST_F(HostileFileTest, AHostileListLoadsAndASaveKeepsEveryByteButLineEnds) {
    using namespace std::string_literals;
    const std::string megabyte = MegabyteLine();
    const Case cases[] = {
        // No list holds one: a file with a NUL is some other file.
        {"a NUL in a title", kHeader + "t\r\nu\r\nti\0tle\r\nhttp://a/\r\n"s, 0, std::nullopt,
         true},
        {"a NUL in a URL", kHeader + "title\r\nhttp://a/\0\r\n"s, 0, std::nullopt, true},
        {"invalid UTF-8",
         kHeader + "\xFF\xFE\xC3\x28\r\n\xE3\x81\r\n\x80\xC0\xAF\r\n\xED\xA0\x80\r\n", 2},
        {"a byte-order mark in a title", kHeader + "\xEF\xBB\xBFtitle\r\nurl\r\n", 1},
        {"lone CRs", kHeader + "a\rb\r\n\rurl\r\r\n", 1},
        {"a megabyte line", kHeader + megabyte + "\r\n" + megabyte + "\r\n", 1},
        {"100,000 entries", HundredThousandEntries(), 100000},
        {"only a header", kHeader, 0},
        {"a header without a line end", kListFileHeader, 0, kHeader},
        {"LF line ends", kListFileHeader + "\nt\nu\n", 1, kHeader + "t\r\nu\r\n"},
        // 0x1A ends the file: a save would drop what follows it, so the file is not taken.
        {"0x1A in the middle", kHeader + "t1\r\nu1\r\nt2\x1A" + "after\r\nu3\r\n", 0, std::nullopt,
         true},
        {"0x1A at the end", kHeader + "t\r\nu\r\n\x1A", 1, kHeader + "t\r\nu\r\n"},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + kHeader + "t\r\nu\r\n", 0,
         std::nullopt, true},
        // Text mode reads nothing from it, but it is not empty: not ours to fill.
        {"0x1A as the first byte", "\x1A" + kHeader + "t\r\nu\r\n", 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        writeFile("url.qvl", c.bytes);
        CUrlStore store;
        EXPECT_EQ(store.GetCount(), c.count) << c.label;
        if (c.bForeign) {
            EXPECT_THROW(store.Save(CUrlStore::FILE_LIST), CFileException) << c.label;
            EXPECT_TRUE(readFile("url.qvl") == c.bytes) << c.label;
            continue;
        }
        store.Save(CUrlStore::FILE_LIST);
        EXPECT_TRUE(readFile("url.qvl") == c.changed.value_or(c.bytes)) << c.label;
        EXPECT_TRUE(EntriesOf(CUrlStore()) == EntriesOf(store)) << c.label;
    }
}

// A list whose bytes are mostly a hole the file system keeps no blocks for, which would read
// as a gigabyte of NULs, is refused before it is read, and one larger than the program reads
// is refused with its limit told; the settings alike at theirs. None of them is saved over.
TEST_F(HostileFileTest, AHugeOrHollowFileIsRefusedUnreadAndKept) {
    struct HugeCase {
        const char* label;
        const char* name;
        std::string head;
        std::uintmax_t size;
        const char* told;
    };
    const std::string entry = kHeader + "title\r\nhttp://a/\r\n";
    const std::string settings = "[Browser]\r\n\r\n[HOME PAGE]\r\nhttp://h/\r\n";
    const char* const kNotOurs =
        "QUIVERMARK のファイルではないため、読み込まずにそのままにしました。";
    const HugeCase cases[] = {
        {"a list holed to 1 GiB", "url.qvl", entry, std::uintmax_t(1) << 30, kNotOurs},
        {"a list past 1 GiB", "url.qvl", entry, (std::uintmax_t(1) << 30) + 1,
         "大きすぎるため、使わずにそのままにしました。読み書きできるのは 1 GiB までです。"},
        {"a list of 3 GiB", "url.qvl", entry, std::uintmax_t(3) << 30,
         "大きすぎるため、使わずにそのままにしました。読み書きできるのは 1 GiB までです。"},
        {"settings past 16 MiB", "url.ini", settings, (std::uintmax_t(16) << 20) + 1,
         "大きすぎるため、使わずにそのままにしました。読み書きできるのは 16 MiB までです。"},
    };
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(c.label);
        PutGeneration(0);
        writeFile(c.name, c.head);
        std::filesystem::resize_file(c.name, c.size);
        CUrlStore store;
        const std::string problems = store.TakeLoadProblems().str();
        EXPECT_NE(problems.find((m_folder / c.name).string() + "\" : " + c.told), std::string::npos)
            << problems;
        const auto file =
            std::string(c.name) == "url.qvl" ? CUrlStore::FILE_LIST : CUrlStore::FILE_SETTINGS;
        EXPECT_TRUE(store.RefusesSave(file));
        EXPECT_THROW(store.Save(file), CFileException);
        EXPECT_EQ(std::filesystem::file_size(c.name), c.size);
        std::ifstream in(c.name, std::ios::binary);
        std::string head(c.head.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_TRUE(head == c.head);
        std::filesystem::remove(c.name);
    }
}

TEST_F(HostileFileTest, HostileSettingsLoadAndASaveKeepsTheValuesByteForByte) {
    using namespace std::string_literals;
    const std::string megabyte = MegabyteLine();
    struct SettingsCase {
        const char* label;
        std::string bytes;
        std::string browser;
        std::string homePage;
        std::optional<std::string> changed = std::nullopt;
        bool bForeign = false;
    };
    const auto settings = [](const std::string& browser, const std::string& homePage) {
        return "[Browser]\r\n" + browser + "\r\n\r\n[HOME PAGE]\r\n" + homePage + "\r\n";
    };
    const SettingsCase cases[] = {
        {"NUL bytes, invalid UTF-8 and lone CRs",
         settings("/usr/bin/\0b\xFF\xC0"s, "http://h/\r\x80\rx"), "/usr/bin/\0b\xFF\xC0"s,
         "http://h/\r\x80\rx"},
        {"a megabyte browser path and home page", settings(megabyte, megabyte), megabyte, megabyte},
        {"0x1A in the middle", "[Browser]\r\n/bin/b\x1A\r\n\r\n[HOME PAGE]\r\nhttp://lost/\r\n", "",
         kDefaultHomePage, std::nullopt, true},
        {"only a header", "[Browser]", "", kDefaultHomePage,
         "[Browser]\r\n\r\n[HOME PAGE]\r\n" + kDefaultHomePage + "\r\n"},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + settings("/bin/b", "http://h/"),
         "", kDefaultHomePage, std::nullopt, true},
        {"0x1A as the first byte", "\x1A" + settings("/bin/b", "http://h/"), "", kDefaultHomePage,
         std::nullopt, true},
    };
    for (const SettingsCase& c : cases) {
        writeFile("url.ini", c.bytes);
        CUrlStore store;
        EXPECT_TRUE(store.GetBrowser().str() == c.browser) << c.label;
        EXPECT_TRUE(store.GetHomePage().str() == c.homePage) << c.label;
        if (c.bForeign) {
            EXPECT_THROW(store.Save(CUrlStore::FILE_SETTINGS), CFileException) << c.label;
            EXPECT_TRUE(readFile("url.ini") == c.bytes) << c.label;
            continue;
        }
        store.Save(CUrlStore::FILE_SETTINGS);
        EXPECT_TRUE(readFile("url.ini") == c.changed.value_or(c.bytes)) << c.label;
    }
}

} // namespace

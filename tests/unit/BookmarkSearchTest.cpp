// The search beside type-ahead: which bookmarks a typed text finds, in which order, and
// where their titles and URLs are marked.
#include "search/BookmarkSearch.h"
#include "os/CodePage.h"
#include "search/Readings.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The system's dictionary, and the same folder without it: kana only.
const CReadings& NoDictionary() {
    static const CReadings readings("/usr/share/cmigemo/utf-8/no-such-dictionary");
    return readings;
}

class BookmarkSearchTest : public TempFolderTest {
protected:
    void TearDown() override {
        SetCodePage(CodePage::Utf8);
        TempFolderTest::TearDown();
    }

    // A list file of the entries (UTF-8, made the code page's bytes), read by a store.
    static void WriteList(const Entries& entries) {
        std::string bytes = listFile({});
        for (const auto& [title, url] : entries)
            bytes += Local(title) + "\r\n" + Local(url) + "\r\n";
        writeFile("url.qvl", bytes);
    }

    static std::string Local(const std::string& utf8) {
        CString text;
        EXPECT_TRUE(FromUtf8(utf8, text)) << utf8;
        return text.str();
    }

    // The positions found for typed, best first.
    static std::vector<int> Found(const CBookmarkSearch& search, const std::string& typed) {
        std::vector<int> found;
        for (const CSearchHit& hit : search.Find(CString(Local(typed)), 100).m_hits)
            found.push_back(hit.m_nEntry);
        return found;
    }
};

const Entries kList = {
    {"GitHub - owner/project: a tool", "https://github.com/owner/project"}, // 1
    {"【公式】天気予報 | 東京", "https://tenki.example.jp/forecast/13/"},   // 2
    {"Example English site", "http://www.example.com/en/"},                 // 3
    {"ｶﾞｲﾄﾞブック", "https://guide.example/"},                              // 4
    {"ＧＩＴ入門", "https://book.example/git"},                             // 5
    {"鹿島アントラーズ", "https://www.antlers.example/"},                   // 6
    {"がいどらいん", "https://example.org/g"},                              // 7
    {"Project notes", "https://notes.example/github-tips"},                 // 8
    {"てんきのこと", "https://weather.example/"},                           // 9
};

struct QueryCase {
    const char* typed;
    std::vector<int> found; // best first
};

TEST_F(BookmarkSearchTest, WordsAnywhereInAnyOrderFoldedAndRead) {
    const QueryCase cases[] = {
        // Case, width: titles that begin with the text first, then those whose URL holds it.
        {"git", {1, 5, 8}},
        {"ＧＩＴ", {1, 5, 8}},
        {"GIT", {1, 5, 8}},
        // Full-width and half-width blanks around and between words.
        {"\u3000git\u3000", {1, 5, 8}},
        {"ex English", {3}},
        {"english　ex", {3}},
        {"owner git", {1}},
        // The title that begins with it, then one where it begins a word of the title.
        {"project", {8, 1}},
        // Kana for kana, whatever their width or kind.
        {"がいど", {4, 7}},
        {"ガイド", {4, 7}},
        {"ｶﾞｲﾄﾞ", {4, 7}},
        {"天気 東京", {2}},
        // Latin letters read as Japanese: found as they are ranks above found as read.
        {"tenki", {2, 9}},
        {"toukyou", {2}},
        {"tokyo", {2}},
        {"kashima", {6}},
        {"gaido", {4, 7}},
        // One letter, in titles and in URLs as they are in the list.
        {"j", {1, 8, 2}},
        // Every word must be found.
        {"git 東京", {}},
        {"nothing-here", {}},
        {"", {}},
        {" \u3000 ", {}},
    };
    WriteList(kList);
    CUrlStore store;
    const CBookmarkSearch search(store);
    for (const QueryCase& c : cases)
        EXPECT_EQ(Found(search, c.typed), c.found) << c.typed;
}

TEST_F(BookmarkSearchTest, RanksBestFirstAndTiesKeepListOrder) {
    WriteList({
        {"x", "https://x.example/?q=bar+foo"},  // 1: in the URL only
        {"x", "https://www.foo.example/bar"},   // 2: a word begins the host
        {"xfoo xbar", "https://x.example/"},    // 3: in the title
        {"the bar, foo", "https://x.example/"}, // 4: each begins a word of the title
        {"foo and bar", "https://x.example/"},  // 5: the title begins with the first word
        {"Foo Bar baz", "https://x.example/"},  // 6: with the whole text
        {"foo ばる", "https://x.example/"},     // 7: "bar" only as read
        {"foo bar", "https://x.example/"},      // 8: as 6
        {"foo", "https://x.example/"},          // 9: no "bar"
    });
    CUrlStore store;
    const CBookmarkSearch search(store);
    EXPECT_EQ(Found(search, "foo bar"), (std::vector<int>{6, 8, 5, 4, 3, 2, 1, 7}));
    const CSearchResult some = search.Find("foo bar", 3);
    EXPECT_EQ(some.m_nMatches, 8u);
    ASSERT_EQ(some.m_hits.size(), 3u);
    EXPECT_EQ(some.m_hits[2].m_nEntry, 5);
}

// A page of the best answers is the page that ranking every match gives, though once a page
// is full of bookmarks that hold every word inside words of their titles, only those whose
// titles may rank better are ranked: a word begun at the title's start, after a blank, a sign
// or another script.
TEST_F(BookmarkSearchTest, APageOfTheBestIsTheBestOfEveryMatchRanked) {
    const std::string inside =
        "yy xtitlex xnumberx xexamplex x-exx x1x xtenkix xüberx 京東京 xnotex";
    Entries entries(40, {inside, "http://a.test/"});
    const Entries better = {
        {"ex東", "http://x.example/"},
        {"東京example", "http://x.example/"},
        {"x-example note", "http://x.example/"},
        {"Example first", "http://x.example/"},
        {"number title", "http://www.title.example/"},
        {"天気 tenki ＥＸ", "http://x.example/"},
        {"Über ümlaut", "http://x.example/u"},
        {"-ex (ex)", "http://x.example/"},
        {"1 x", "http://x.example/"},
    };
    // Each alone, after a blank, past the first sixteen bytes, and with a URL too short for them.
    for (const auto& [title, url] : better) {
        entries.emplace_back(title, url);
        entries.emplace_back("zzzzzzzzzzzzzzz " + title, url);
        entries.emplace_back(title + " and words on past sixteen bytes", "x.jp");
        entries.emplace_back(title, "x.jp");
    }
    WriteList(entries);
    CUrlStore store;
    const CBookmarkSearch search(store);
    const char* const queries[] = {
        "e",       "ex",     "example", "title",     "number title", "title number",
        "ti nu",   "東",     "京 ex",   "tenki",     "-ex",          "ü",
        "über ex", "note x", "1",       "x example", "x 1"};
    for (const char* typed : queries) {
        const CSearchResult all = search.Find(typed, 1000);
        for (const std::size_t nPage : {1, 3, 10}) {
            const CSearchResult page = search.Find(typed, nPage);
            EXPECT_EQ(page.m_nMatches, all.m_nMatches) << typed;
            std::vector<int> best, bestOfAll;
            for (const CSearchHit& hit : page.m_hits)
                best.push_back(hit.m_nEntry);
            for (std::size_t i = 0; i < std::min(nPage, all.m_hits.size()); ++i)
                bestOfAll.push_back(all.m_hits[i].m_nEntry);
            EXPECT_EQ(best, bestOfAll) << typed << ", a page of " << nPage;
        }
    }
}

// Those given first come before the best, in the order given, where they match, each once,
// their marks as any hit's; the count stays every match, and a page holds no more than asked.
TEST_F(BookmarkSearchTest, EntriesGivenFirstThatMatchComeFirst) {
    WriteList({
        {"foo bar", "https://a.example/"}, // 1
        {"x foo", "https://b.example/"},   // 2
        {"nothing", "https://c.example/"}, // 3
        {"the foo", "https://d.example/"}, // 4
        {"foo", "https://e.example/"},     // 5
    });
    CUrlStore store;
    const CBookmarkSearch search(store);
    const std::vector<int> first = {4, 3, 2, 99};
    const CSearchResult result = search.Find("foo", 10, first);
    std::vector<int> found;
    for (const CSearchHit& hit : result.m_hits)
        found.push_back(hit.m_nEntry);
    EXPECT_EQ(found, (std::vector<int>{4, 2, 1, 5}));
    EXPECT_EQ(result.m_nMatches, 4u);
    EXPECT_EQ(result.m_hits[0].m_titleMarks, (std::vector<CSearchMark>{{4, 7}}));
    const CSearchResult page = search.Find("foo", 3, first);
    ASSERT_EQ(page.m_hits.size(), 3u);
    EXPECT_EQ(page.m_hits[2].m_nEntry, 1);
    EXPECT_EQ(search.Find("foo", 1, first).m_hits.front().m_nEntry, 4);
}

struct MarkCase {
    const char* title;
    const char* url;
    const char* typed;
    std::vector<CSearchMark> titleMarks;
    std::vector<CSearchMark> urlMarks;
};

// Marks are byte ranges of the titles and URLs as the store holds them.
TEST_F(BookmarkSearchTest, MarksWhereEachWordWasFoundInTheOriginalBytes) {
    const MarkCase cases[] = {
        {"GitHub", "https://github.com/", "hub", {{3, 6}}, {{11, 14}}},
        {"Example English site", "https://x.org/", "e", {{0, 1}, {6, 7}, {8, 9}, {19, 20}}, {}},
        // Each word where it stands; words that meet are one mark.
        {"GitHub tips", "https://x.example/", "tips git hub", {{0, 6}, {7, 11}}, {}},
        // Folded forms map back to what they came from.
        {"ｶﾞｲﾄﾞブック", "https://x.example/", "がいど", {{0, 15}}, {}},
        {"\uFB01le", "https://x.example/", "fi", {{0, 3}}, {}},
        {"ＧＩＴ入門", "https://x.example/", "git", {{0, 9}}, {}},
        // Found only as read: where it was read.
        {"【公式】天気予報 | 東京", "https://x.example/", "toukyou", {{27, 33}}, {}},
        // Found as it is somewhere: only there, not where it may be read.
        {"天気", "https://tenki.example/", "tenki", {}, {{8, 13}}},
        // A long vowel left out is marked with the kana before it.
        {"ラーメン横丁", "https://x.example/", "ramen", {{0, 12}}, {}},
        {"らあめん", "https://x.example/", "ラー", {{0, 6}}, {}},
    };
    for (const MarkCase& c : cases) {
        WriteList({{c.title, c.url}});
        CUrlStore store;
        const CSearchResult result = CBookmarkSearch(store).Find(c.typed, 10);
        ASSERT_EQ(result.m_hits.size(), 1u) << c.title << " " << c.typed;
        EXPECT_EQ(result.m_hits[0].m_titleMarks, c.titleMarks) << c.title << " " << c.typed;
        EXPECT_EQ(result.m_hits[0].m_urlMarks, c.urlMarks) << c.title << " " << c.typed;
    }
}

// The CP932 build folds and reads the same, and marks its own bytes: a half-width kana is one
// byte there, a full-width one two.
TEST_F(BookmarkSearchTest, Cp932ListsAreFoundAndMarkedTheSame) {
    SetCodePage(CodePage::Cp932);
    WriteList(kList);
    CUrlStore store;
    const CBookmarkSearch search(store);
    EXPECT_EQ(Found(search, "がいど"), (std::vector<int>{4, 7}));
    EXPECT_EQ(Found(search, "ＧＩＴ"), (std::vector<int>{1, 5, 8}));
    EXPECT_EQ(Found(search, "toukyou"), (std::vector<int>{2}));
    EXPECT_EQ(Found(search, "english　ex"), (std::vector<int>{3}));
    EXPECT_EQ(Found(search, "てんき"), (std::vector<int>{9, 2}));
    const CSearchResult guide = search.Find(CString(Local("ガイドブ")), 10);
    ASSERT_EQ(guide.m_hits.size(), 1u);
    EXPECT_EQ(guide.m_hits[0].m_titleMarks, (std::vector<CSearchMark>{{0, 7}}));
    const CSearchResult tokyo = search.Find("toukyou", 10);
    ASSERT_EQ(tokyo.m_hits.size(), 1u);
    EXPECT_EQ(tokyo.m_hits[0].m_titleMarks, (std::vector<CSearchMark>{{19, 23}}));
}

// A word of three letters is read through the dictionary too. A reading without a letter or
// digit is none: the dictionary reads "kan" (かんかく) and "kuu" (くうはく) as a full-width
// blank, "tou" as "=" and "■", which would find every title with a blank, every URL with a
// query.
TEST_F(BookmarkSearchTest, ReadingsFromThreeLettersAndNoneOfBlanksOrSigns) {
    WriteList({
        {"東京駅", "https://station.test/"},                     // 1
        {"Example English site", "https://x.test/?q=a&lang=en"}, // 2
        {"漢字の書き方", "https://y.test/"},                     // 3
        {"空港へ ■", "https://z.test/"},                         // 4
    });
    const QueryCase cases[] = {
        {"eki", {1}}, {"kan", {3}}, {"kuu", {4}}, {"tou", {1}}, {"space", {}},
    };
    CUrlStore store;
    const CBookmarkSearch search(store);
    for (const QueryCase& c : cases)
        EXPECT_EQ(Found(search, c.typed), c.found) << c.typed;
}

// A word of kana is read as the dictionary's words, as romaji is, from two kana on; a long
// vowel matches however it was typed or written: "ー", a repeated vowel, a hyphen in romaji, or
// not at all.
TEST_F(BookmarkSearchTest, KanaReadAsWordsAndLongVowelsHoweverTyped) {
    WriteList({
        {"【公式】天気予報 | 東京", "https://tenki.test/"}, // 1
        {"東京タワー", "https://tower.test/"},              // 2
        {"ラーメン横丁", "https://noodles.test/"},          // 3
        {"トーキョー散歩", "https://walk.test/"},           // 4
        {"らあめん日記", "https://diary.test/"},            // 5
        {"空白の話", "https://blank.test/"},                // 6
    });
    const QueryCase cases[] = {
        // Hiragana, katakana, half-width katakana: read as the words they are keyed by.
        {"てんき", {1}},
        {"テンキ", {1}},
        {"ﾃﾝｷ", {1}},
        {"とうきょう", {1, 2}},
        {"toukyou", {1, 2}},
        // One kana is not read: the dictionary holds thousands of words for it.
        {"て", {}},
        // A reading of blanks is none, for kana too: くうはく reads as a full-width blank.
        {"くうはく", {6}},
        // ラーメン and らあめん, however the long vowel is typed.
        {"ramen", {3, 5}},
        {"raamen", {3, 5}},
        {"ra-men", {3, 5}},
        {"らーめん", {3, 5}},
        {"ラアメン", {3, 5}},
        {"ﾗｰﾒﾝ", {3, 5}},
        {"ーめん", {3, 5}},
        {"to-kyo-", {4}},
        {"とうきょう たわー", {2}},
        // A vowel that is not the kana's own is no long vowel.
        {"らいめん", {}},
        {"to-kyo- 天気", {}},
    };
    CUrlStore store;
    const CBookmarkSearch search(store);
    for (const QueryCase& c : cases)
        EXPECT_EQ(Found(search, c.typed), c.found) << c.typed;
}

// Texts lie entry after entry, in the list file's lines and in the search's folded copy: a
// word is found within one entry's title or URL, never from the end of one entry's URL into
// the next entry's title, whether it is looked for as typed or among many readings at once
// ("tou" as トウ); nor from the title of an entry added into its URL, which lie side by side,
// whether folding changed the title or not.
TEST_F(BookmarkSearchTest, NoMatchRunsFromOneEntryIntoTheNext) {
    WriteList({
        {"one", "https://x.test/foo"},    // 1
        {"bar two", "https://y.test/と"}, // 2
        {"うみ", "https://z.test/"},      // 3
    });
    const QueryCase cases[] = {
        {"foobar", {}}, {"foo", {1}},     {"bar", {2}},       {"tou", {}},      {"とう", {}},
        {"umi", {3}},   {"fourfive", {}}, {"four five", {4}}, {"sixseven", {}}, {"six seven", {5}},
    };
    CUrlStore store;
    const CBookmarkSearch search(store);
    store.Append("four", "five.test"); // 4
    store.Append("Six", "seven.test"); // 5
    for (const QueryCase& c : cases)
        EXPECT_EQ(Found(search, c.typed), c.found) << c.typed;
}

// Case is folded eight bytes at a time and then byte by byte: a letter is found wherever it
// stands, the last byte of a title or URL too.
TEST_F(BookmarkSearchTest, LettersAreFoldedInEveryByteOfATextsLength) {
    Entries entries;
    for (std::size_t n = 2; n <= 18; ++n)
        entries.emplace_back("A" + std::string(n - 2, '-') + "Z",
                             "https://q.test/" + std::string(n, 'Q'));
    WriteList(entries);
    CUrlStore store;
    const CBookmarkSearch search(store);
    for (const char* typed : {"a", "z", "qq"})
        EXPECT_EQ(search.Find(typed, 100).m_nMatches, entries.size()) << typed;
    EXPECT_EQ(Found(search, "az"), std::vector<int>{1});
}

std::string Repeated(const std::string& text, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i)
        repeated += text;
    return repeated;
}

// A text far longer than anyone types, as a paste brings it, is searched in part: its first
// 1,000 characters, of them its first 16 different words (a word typed again counts once), and
// a word of more than 64 letters as it is, not read.
TEST_F(BookmarkSearchTest, ALongTextIsSearchedInPart) {
    WriteList({
        {"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16", "https://x.test/"},
        {std::string(1'200, 'n'), "https://y.test/"},
        {Repeated("てんき", 13), "https://z.test/"},
    });
    std::string sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen += "w" + std::to_string(i) + " ";
    const std::string tenki = Repeated("tenki", 13);
    using LeftOut = CSearchQuery::LeftOut;
    const struct {
        std::string typed;
        std::size_t nMatches;
        LeftOut leftOut;
    } cases[] = {
        {sixteen, 1, LeftOut::Nothing},
        {sixteen + "w1 w2", 1, LeftOut::Nothing},
        {sixteen + "nothing", 1, LeftOut::Words},
        {std::string(100'000, 'n'), 1, LeftOut::Characters},
        {Repeated("て", 1'000), 0, LeftOut::Nothing},
        {Repeated("て", 1'001), 0, LeftOut::Characters},
        {tenki.substr(5), 1, LeftOut::Nothing},
        {tenki, 0, LeftOut::Nothing},
    };
    CUrlStore store;
    const CBookmarkSearch search(store);
    for (const auto& c : cases) {
        const CSearchResult result = search.Find(CString(c.typed), 10);
        EXPECT_EQ(result.m_nMatches, c.nMatches) << c.typed.substr(0, 80);
        EXPECT_EQ(result.m_leftOut, c.leftOut) << c.typed.substr(0, 80);
    }
}

// Without the dictionary romaji still finds kana; without C/Migemo's tables at all, a word is
// found as it is, and nothing fails.
TEST_F(BookmarkSearchTest, ReadingsWithoutTheDictionary) {
    WriteList(kList);
    CUrlStore store;
    const CBookmarkSearch kanaOnly(store, NoDictionary());
    EXPECT_EQ(Found(kanaOnly, "tenki"), (std::vector<int>{2, 9}));
    EXPECT_EQ(Found(kanaOnly, "gaido"), (std::vector<int>{4, 7}));
    EXPECT_EQ(Found(kanaOnly, "toukyou"), (std::vector<int>{}));
    const CReadings none("/nonexistent/migemo-dict");
    const CBookmarkSearch literal(store, none);
    EXPECT_EQ(Found(literal, "tenki"), (std::vector<int>{2}));
    EXPECT_EQ(Found(literal, "gaido"), (std::vector<int>{}));
    EXPECT_EQ(Found(literal, "git"), (std::vector<int>{1, 5, 8}));
}

// What a search answers, in a form tests compare: matches, then each hit and its marks.
std::vector<std::vector<std::size_t>> Answer(const CSearchResult& result) {
    std::vector<std::vector<std::size_t>> answer{{result.m_nMatches}};
    for (const CSearchHit& hit : result.m_hits) {
        std::vector<std::size_t> row{static_cast<std::size_t>(hit.m_nEntry)};
        for (const auto* marks : {&hit.m_titleMarks, &hit.m_urlMarks}) {
            row.push_back(marks->size());
            for (const CSearchMark& mark : *marks)
                row.insert(row.end(), {mark.m_nBegin, mark.m_nEnd});
        }
        answer.push_back(std::move(row));
    }
    return answer;
}

// Positions 1, 1 + step, ... up to last.
std::vector<int> Every(int step, int last) {
    std::vector<int> positions;
    for (int p = 1; p <= last; p += step)
        positions.push_back(p);
    return positions;
}

struct StoreChange {
    const char* name;
    std::function<void(CUrlStore&)> make;
};

// A search made before the change answers as one made after it, over a list of several
// thousand entries, whichever entry changed and however long its texts grew.
TEST_F(BookmarkSearchTest, FollowsEveryKindOfChangeOfTheList) {
    Entries entries;
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back((i % 3 ? "Page " : "ページ ") + std::to_string(i),
                             "https://example.org/" + std::to_string(i));
    WriteList(entries);
    const std::string longTitle = "Long " + std::string(100'000, 'x') + " tail";
    const StoreChange changes[] = {
        {"append", [](CUrlStore& s) { s.Append("Appended ぺーじ", "https://new.example/"); }},
        {"prepend", [](CUrlStore& s) { s.Prepend("Prepended", "https://first.example/"); }},
        {"modify first", [](CUrlStore& s) { s.Modify("Changed", "https://c.example/", 1); }},
        {"modify middle",
         [](CUrlStore& s) { s.Modify("ページ 変更", "https://m.example/", 1500); }},
        {"modify last", [](CUrlStore& s) { s.Modify("Last", "https://l.example/", 3000); }},
        {"modify to a long title",
         [&](CUrlStore& s) { s.Modify(CString(longTitle), "https://long.example/", 700); }},
        {"delete first", [](CUrlStore& s) { s.Delete(1); }},
        {"delete middle", [](CUrlStore& s) { s.Delete(1234); }},
        {"delete last", [](CUrlStore& s) { s.Delete(3000); }},
        {"swap far apart", [](CUrlStore& s) { s.SwapEntries(2, 2999); }},
        {"swap neighbours", [](CUrlStore& s) { s.SwapEntries(1000, 1001); }},
        {"delete several",
         [](CUrlStore& s) {
             s.DeleteEntries(std::vector{1, 2, 1500, 3000});
         }},
        {"delete more than are told one by one",
         [](CUrlStore& s) { s.DeleteEntries(Every(2, 3000)); }},
        {"insert several",
         [](CUrlStore& s) {
             s.InsertEntries(
                 std::vector{std::pair{1, CUrlEntry("In ぺーじ", "https://in.example/")},
                             std::pair{2999, CUrlEntry("In 2", "https://in.example/2")},
                             std::pair{3002, CUrlEntry("In tail", "https://t.example/")}});
         }},
        {"move a block up",
         [](CUrlStore& s) {
             s.MoveEntries(std::vector{1500, 1501, 2999}, -10);
         }},
        {"move more than are told one by one down",
         [](CUrlStore& s) { s.MoveEntries(Every(3, 2990), 10); }},
        {"reload another file",
         [](CUrlStore& s) {
             WriteList({{"Reloaded page 1", "https://r.example/"}});
             s.Reload(CUrlStore::FILE_LIST);
         }},
        {"reload after another program's write",
         [](CUrlStore& s) {
             WriteList({{"Written elsewhere", "https://w.example/page"}});
             ASSERT_TRUE(s.ReloadIfChanged(CUrlStore::FILE_LIST));
         }},
        {"switch lists",
         [](CUrlStore& s) {
             WriteList({{"Other list page", "https://o.example/"}});
             std::filesystem::rename("url.qvl", "other.qvl");
             ASSERT_TRUE(s.SwitchList("other.qvl"));
         }},
    };
    const char* const queries[] = {"page", "ぺーじ",  "1",    "2999 example",
                                   "tail", "changed", "pe-ji"};
    for (const StoreChange& change : changes) {
        SCOPED_TRACE(change.name);
        WriteList(entries);
        CUrlStore store;
        const CBookmarkSearch search(store);
        search.Find("page", 5); // prepared before the change
        change.make(store);
        const CBookmarkSearch fresh(store);
        for (const char* typed : queries) {
            EXPECT_EQ(Answer(search.Find(CString(typed), 20)),
                      Answer(fresh.Find(CString(typed), 20)))
                << typed;
        }
    }
}

// As a user types on, deletes and types again, each answer is the one a fresh search gives,
// whether or not the search looked only at the matches of the keystroke before; a change of
// the list between keystrokes counts too, also right after a keystroke whose few matches the
// next one would look at alone ("199": an entry put first moves every other one down).
TEST_F(BookmarkSearchTest, TypingOnAnswersAsAFreshSearch) {
    Entries entries = kList;
    entries.emplace_back("ラーメン 東京", "https://noodles.example/");
    for (int i = 0; i < 2000; ++i)
        entries.emplace_back((i % 2 ? "Page " : "ページ ") + std::to_string(i),
                             "https://example.org/" + std::to_string(i));
    WriteList(entries);
    CUrlStore store;
    const CBookmarkSearch search(store);
    const std::vector<std::string> typing = {"t",           "to",           "tou",
                                             "touk",        "touky",        "toukyo",
                                             "toukyou",     "toukyo",       "toukyou",
                                             "toukyou ",    "toukyou t",    "toukyou te",
                                             "toukyou ten", "toukyou tenk", "toukyou tenki",
                                             "g",           "gi",           "git",
                                             "git ",        "git h",        "git hu",
                                             "git hub",     "git hub o",    "ぺ",
                                             "ぺー",        "ぺーじ",       "ぺーじ 1",
                                             "ぺーじ 12",   "ぺーじ 123",   "ぺーじ 12",
                                             "1",           "19",           "199",
                                             "1999",        "ら",           "らー",
                                             "らーめ",      "らーめん",     "r",
                                             "ra",          "ra-",          "ra-m",
                                             "ra-men",      "ra-me",        "て",
                                             "てん",        "てんき"};
    for (const std::string& typed : typing) {
        if (typed == "git")
            store.Append("git later", "https://later.example/");
        if (typed == "1999")
            store.Prepend("Page 1999 again", "https://first.example/");
        const CBookmarkSearch fresh(store);
        EXPECT_EQ(Answer(search.Find(CString(typed), 20)), Answer(fresh.Find(CString(typed), 20)))
            << typed;
    }
}

// The browsers' bookmarks are found by their places too, each below the list's own of the same
// rank, and lists given later replace those before, though a hit keeps its bookmark.
TEST_F(BookmarkSearchTest, BrowsersBookmarksRankBelowTheListsOwnOfTheSameRank) {
    WriteList({
        {"wiki notes", "https://own.example/wiki"}, // 1
        {"other", "https://wiki.example/"},         // 2: "wiki" begins the host
    });
    CUrlStore store;
    CBookmarkSearch search(store);
    const auto list = [](std::vector<CBrowserBookmark> bookmarks) {
        return std::make_shared<const CBrowserList>(std::move(bookmarks));
    };
    const auto place = [](const char* text) {
        return std::make_shared<const std::string>(Local(text));
    };
    search.SetBrowserLists(
        {list({{"wiki", "https://a.example/", place("Firefox (default) › ツールバー › 仕事")},
               {"社内 wiki", "https://b.example/q?id='1'", place("Firefox (default) › 私用")}}),
         list({{"Wiki start", "https://c.example/", place("Chromium (Default) › 仕事")}})});
    const auto found = [&](const std::string& typed) {
        std::vector<std::string> names;
        for (const CSearchHit& hit : search.Find(CString(Local(typed)), 100).m_hits)
            names.push_back(hit.m_pBrowser ? hit.m_pBrowser->m_strUrl
                                           : std::to_string(hit.m_nEntry));
        return names;
    };
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        // Own 1 and the browsers' "wiki" and "Wiki start" begin with it, then "社内 wiki" by a
        // word of its title, then own 2 by its host.
        {"wiki",
         {"1", "https://a.example/", "https://c.example/", "https://b.example/q?id='1'", "2"}},
        // A folder's word, in either list; the browser's name.
        {"仕事 wiki", {"https://a.example/", "https://c.example/"}},
        {"shigoto wiki", {"https://a.example/", "https://c.example/"}},
        {"chromium", {"https://c.example/"}},
        {"'1'", {"https://b.example/q?id='1'"}},
        // The text alone, not across the line between the URL and the place.
        {"example/firefox", {}},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(found(typed), expected) << typed;
    EXPECT_EQ(search.Find(CString(Local("仕事 wiki")), 100).m_nMatches, 2u);

    const CSearchResult before = search.Find(CString(Local("仕事")), 100);
    ASSERT_EQ(before.m_hits.size(), 2u);
    EXPECT_EQ(before.m_hits[0].m_placeMarks, (std::vector<CSearchMark>{{42, 48}}));
    search.SetBrowserLists({});
    EXPECT_EQ(found("仕事"), std::vector<std::string>());
    EXPECT_EQ(before.m_hits[1].m_pBrowser->m_strTitle, "Wiki start");
}

} // namespace

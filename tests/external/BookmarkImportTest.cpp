/*
 * Checks how bookmarks read from elsewhere are merged into the list and how the outcome is told to
 * the user. AppendBookmarks takes the bookmarks in order, appends the acceptable ones to a
 * CUrlStore and returns counts, which ImportReport turns into the message. Tests that need
 * existing entries write url.qvl before they build the store. An entry added early in an import
 * counts as existing for those after it, so the order of the input decides the results.
 */
#include "external/BookmarkImport.h"
#include "os/CodePage.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <filesystem>
#include <set>
#include <utility>

namespace {

class BookmarkImportTest : public TempFolderTest {
protected:
    // One test switches to Cp932; the others compare UTF-8 text and need the page put back.
    void TearDown() override {
        SetCodePage(CodePage::Utf8);
        TempFolderTest::TearDown();
    }

    // Positions in the store start at 1, so the loop runs up to and including the count.
    std::vector<std::pair<std::string, std::string>> Entries(const CUrlStore& store) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int i = 1; i <= store.GetCount(); ++i)
            entries.emplace_back(store.TitleAt(i), store.UrlAt(i));
        return entries;
    }
};

TEST_F(BookmarkImportTest, TakesWhatTheEntryDialogWouldAndNamesTheRestByCause) {
    // One entry is there beforehand, so that clashes with the list can be told from clashes within
    // the import.
    writeFile("url.qvl", kListFileHeader + "\r\nKept\r\nhttp://kept.example/\r\n");
    CUrlStore store;
    const CImportCounts counts = AppendBookmarks(
        {
            {"Web", "https://web.example/"},
            {"Plain", "http://plain.example/"},
            {"Files", "ftp://ftp.example/pub/"},
            {"Home", "file:///home/user/index.html"},
            {"Mail", "mailto:user@example.com"},
            {"Capitals", "HTTPS://CAPITALS.EXAMPLE/"},
            {"", "https://untitled.example/"},
            {"Two\nlines\x1a", " https://blanks.example/a\nb "},
            {"Query", "place:sort=8"},
            {"Script", "javascript:alert(1)"},
            {"Data", "data:text/html,x"},
            {"No scheme", "example.com"},
            {"Empty", ""},
            {"", "   "},
            {"Kept", "https://new.example/"},      // title in the list
            {"New title", "http://kept.example/"}, // URL in the list
            {"Web", "https://other.example/"},     // title earlier in the import
            {"Other", "https://web.example/"},     // URL earlier in the import
            {"Web", "https://web.example/"},       // both earlier in the import
            {"Bad bytes", "https://bad.example/\xff"},
        },
        store);

    // The list's own entry comes first, then the additions in import order. An empty title is
    // replaced by the URL. Line breaks and the \x1a become spaces; the URL loses its outer blanks,
    // while the title keeps the trailing one. The scheme is accepted in capitals and stays as
    // written.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Kept", "http://kept.example/"},
        {"Web", "https://web.example/"},
        {"Plain", "http://plain.example/"},
        {"Files", "ftp://ftp.example/pub/"},
        {"Home", "file:///home/user/index.html"},
        {"Mail", "mailto:user@example.com"},
        {"Capitals", "HTTPS://CAPITALS.EXAMPLE/"},
        {"https://untitled.example/", "https://untitled.example/"},
        {"Two lines ", "https://blanks.example/a b"},
        {"Kept (new.example)", "https://new.example/"},
        {"Web (other.example)", "https://other.example/"},
    };
    EXPECT_EQ(Entries(store), expected);
    // Twenty bookmarks go in: ten are added and ten skipped, 4 + 2 + 3 + 1 by cause. The two
    // renamed ones are among the ten added, not on top of them.
    EXPECT_EQ(counts.m_nAdded, 10);
    EXPECT_EQ(counts.m_nRenamed, 2);
    EXPECT_EQ(counts.m_nScheme, 4);
    EXPECT_EQ(counts.m_nEmptyUrl, 2);
    // The URL alone makes a duplicate: "New title" and "Other" are skipped although their titles
    // are free, while "Kept" and "Web" with new URLs are added under changed titles.
    EXPECT_EQ(counts.m_nDuplicate, 3);
    EXPECT_EQ(counts.m_nCodePage, 1);
    EXPECT_EQ(ImportReport(counts),
              CString("10件のブックマークを追加しました。\n\n"
                      "2件は、同じタイトルでＵＲＬの違うブックマークがあるため、タイトルを変えて"
                      "追加しました：\n"
                      "　「Kept」→「Kept (new.example)」\n"
                      "　「Web」→「Web (other.example)」\n\n"
                      "10件は取り込みませんでした：\n"
                      "　同じＵＲＬが既にある：3件\n"
                      "　　「New title」\n　　「Other」\n　　「Web」\n"
                      "　取り込めない種類のＵＲＬ：4件\n"
                      "　　「Query」\n　　「Script」\n　　「Data」\n　　「No scheme」\n"
                      "　ＵＲＬが空：2件\n"
                      "　　「Empty」\n　　「   」\n"
                      "　この文字コードで表せない文字を含む：1件\n"
                      "　　「Bad bytes」"));
}

// One import into a prepared list. Each imported bookmark is expected to be added, so titles has
// one element for each of them, in the same order.
struct RenameCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> list; // before the import
    CBookmarks imported;
    std::vector<std::string> titles; // the imported bookmarks' titles in the list
};

// A title another URL has is made unique as a person would: the host, then a number.
TEST_F(BookmarkImportTest, RepeatedTitlesAreKeptUnderTheirHostThenANumber) {
    // In the first case the list already has the title, so /login gets the host. For /other that
    // name is taken too and numbering starts at 2; example.org is free without a number, and
    // /third moves on to 3. In the last case the made title is itself in the list, so the first
    // "Top" goes straight to 2. The import's own "Top (b.example) 2" then clashes with it and gets
    // its own host added, and the last "Top" finds 3.
    const RenameCase cases[] = {
        {"repeated on one host and on another",
         {{"ログイン", "https://example.com/"}},
         {{"ログイン", "https://example.com/login"},
          {"ログイン", "https://example.com/other"},
          {"ログイン", "https://example.org/login"},
          {"ログイン", "https://example.com/third"}},
         {"ログイン (example.com)", "ログイン (example.com) 2", "ログイン (example.org)",
          "ログイン (example.com) 3"}},
        {"the host as it is named: no user, no port, lower case",
         {{"Home", "http://a.example/"}},
         {{"Home", "https://user:pw@WWW.Example.COM:8443/x?y#z"},
          {"Home", "http://[::1]:8080/"},
          {"Home", "http://bare.example"}},
         {"Home (www.example.com)", "Home ([::1])", "Home (bare.example)"}},
        {"no host: a number alone",
         {{"Mail", "mailto:a@example.com"}},
         {{"Mail", "mailto:b@example.com"}, {"Mail", "file:///x"}},
         {"Mail 2", "Mail 3"}},
        {"a made title already taken",
         {{"Top", "http://a.example/"}, {"Top (b.example)", "http://c.example/"}},
         {{"Top", "http://b.example/"},
          {"Top (b.example) 2", "http://d.example/"},
          {"Top", "http://b.example/2"}},
         {"Top (b.example) 2", "Top (b.example) 2 (d.example)", "Top (b.example) 3"}},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list = listFile({});
        for (const auto& [title, url] : c.list)
            list += title + "\r\n" + url + "\r\n";
        writeFile("url.qvl", list);
        // Built anew for each case, after the file is written, because the constructor is what
        // loads url.qvl.
        CUrlStore store;
        const CImportCounts counts = AppendBookmarks(c.imported, store);
        std::vector<std::string> titles;
        // Additions go to the end, so with n entries beforehand the first imported one is at n +
        // 1.
        for (int i = static_cast<int>(c.list.size()) + 1; i <= store.GetCount(); ++i)
            titles.emplace_back(store.TitleAt(i));
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(counts.m_nAdded, static_cast<int>(c.imported.size()));
        // Every title stays the list's only one, as the entry dialog keeps them.
        std::set<std::string> distinct;
        // This covers the old entries as well: a set drops repeats, so its size equals the count
        // only if no two titles match.
        for (int i = 1; i <= store.GetCount(); ++i)
            distinct.emplace(store.TitleAt(i));
        EXPECT_EQ(static_cast<int>(distinct.size()), store.GetCount());
    }
}

// The same export imported again adds nothing, its renamed bookmarks included.
TEST_F(BookmarkImportTest, ImportingTheSameBookmarksAgainAddsNothing) {
    // The first keeps its title, the second becomes "ホーム (b.example)" and the third the same with
    // a 2, which makes two renames.
    const CBookmarks exported = {{"ホーム", "https://a.example/"},
                                 {"ホーム", "https://b.example/"},
                                 {"ホーム", "https://b.example/2"}};
    CUrlStore store;
    EXPECT_EQ(AppendBookmarks(exported, store).m_nRenamed, 2);
    // The stored titles now differ from the exported ones, so it is by their URLs that the
    // bookmarks are recognised.
    const CImportCounts again = AppendBookmarks(exported, store);
    EXPECT_EQ(again.m_nAdded, 0);
    EXPECT_EQ(again.m_nDuplicate, 3);
    EXPECT_EQ(store.GetCount(), 3);
}

// A long import's message names the first twenty and counts the rest, each name as messages
// show a user's text: escaped, and cut.
TEST_F(BookmarkImportTest, TheReportNamesTheFirstTwentyEscapedAndCountsTheRest) {
    writeFile("url.qvl", kListFileHeader + "\r\nログイン\r\nhttp://login.example/\r\n");
    CUrlStore store;
    // These two come first in the import and so use up two of the twenty names, though the report
    // prints their section last.
    CBookmarks bookmarks = {{"\x1b[2J\u202Eforged", "javascript:x"},
                            {std::string(300, 'a'), "javascript:y"}};
    // With two names spent, 18 are left for the renamed ones: s0 to s17 are named, and the other 6
    // of the 24 are only counted.
    for (int i = 0; i < 24; ++i)
        bookmarks.push_back({"ログイン", "https://s" + std::to_string(i) + ".example/"});
    // Nothing is left of the twenty by now, so this cause shows its total and no names. The limit
    // is shared by the whole report, not given to each section.
    for (int i = 0; i < 3; ++i)
        bookmarks.push_back({"Again", "http://login.example/"});
    const CString report = ImportReport(AppendBookmarks(bookmarks, store));

    // The control character and the direction override appear as visible escapes, and the title of
    // 300 letters is cut to 200 and an ellipsis.
    EXPECT_TRUE(report.str().ends_with("　　「\\x1B[2J\\u202Eforged」\n　　「" +
                                       std::string(200, 'a') + "…」"))
        << report.str();
    EXPECT_NE(report.str().find("「ログイン」→「ログイン (s17.example)」\n　ほか 6 件\n"),
              std::string::npos)
        << report.str();
    EXPECT_EQ(report.str().find("s18.example"), std::string::npos);
    EXPECT_NE(report.str().find("同じＵＲＬが既にある：3件\n　　ほか 3 件\n"), std::string::npos);
}

TEST_F(BookmarkImportTest, ConvertsToTheCodePageAndSkipsWhatItCannotHold) {
    SetCodePage(CodePage::Cp932);
    CUrlStore store;
    // The bookmarks arrive as UTF-8 whatever the code page is. One character that Cp932 lacks
    // rules out the whole bookmark: the emoji title is skipped although its kanji would fit, and
    // nothing is replaced by a substitute.
    const CImportCounts counts = AppendBookmarks({{"日本語", "http://ja.example/"},
                                                  {"～①", "http://wave.example/"},
                                                  {"絵文字 🙂", "http://emoji.example/"},
                                                  {"Ünïcödé ǅ", "http://latin.example/"}},
                                                 store);
    // Stop here if the count is wrong, since the lines below read positions 1 and 2.
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(CString(store.TitleAt(1)), CString("\x93\xfa\x96\x7b\x8c\xea"));
    EXPECT_EQ(CString(store.TitleAt(2)), CString("\x81\x60\x87\x40"));
    EXPECT_EQ(counts.m_nCodePage, 2);
}

// Only the added count is set; causes that stand at zero must leave no heading and no trailing
// blank lines.
TEST_F(BookmarkImportTest, AReportWithNothingSkippedSaysOnlyWhatWasAdded) {
    CImportCounts counts;
    counts.m_nAdded = 3;
    EXPECT_EQ(ImportReport(counts), CString("3件のブックマークを追加しました。"));
}

} // namespace

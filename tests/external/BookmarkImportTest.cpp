/*
 * Feeds UTF-8 title and URL pairs to AppendBookmarks and checks three results together: what the
 * store then holds, how many pairs were skipped for each cause, and the text ImportReport makes of
 * those counts. The store converts nothing back, so under CP932 the titles are compared as
 * Shift_JIS bytes. The fixture returns the process-wide code page to UTF-8 after each test.
 */
#include "external/BookmarkImport.h"
#include "platform/CodePage.h"
#include "tests/unit/TempFolder.h"

#include <filesystem>
#include <utility>

namespace {

class BookmarkImportTest : public TempFolderTest {
protected:
    void TearDown() override {
        SetCodePage(CodePage::Utf8);
        TempFolderTest::TearDown();
    }

    std::vector<std::pair<std::string, std::string>> Entries(const CUrlStore& store) {
        std::vector<std::pair<std::string, std::string>> entries;
        // Entries are numbered from 1, so the last index is GetCount() itself.
        for (int i = 1; i <= store.GetCount(); ++i)
            entries.emplace_back(store.TitleAt(i), store.UrlAt(i));
        return entries;
    }
};

TEST_F(BookmarkImportTest, TakesWhatTheEntryDialogWouldAndCountsTheRestByCause) {
    WriteBytes("url.qvl", "[QUIVERMARK LIST]\r\nKept\r\nhttp://kept.example/\r\n");
    CUrlStore store;
    // Each pair is counted once, under one cause, and the order matters: the second "Web" is a
    // duplicate only because the first was already added. A URL without a scheme counts with the
    // refused schemes, and one of blanks alone counts as empty.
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
            {"Blank", "   "},
            {"Kept", "https://new.example/"},      // title in the list
            {"New title", "http://kept.example/"}, // URL in the list
            {"Web", "https://other.example/"},     // title earlier in the import
            {"Other", "https://web.example/"},     // URL earlier in the import
            {"Bad bytes", "https://bad.example/\xff"},
        },
        store);

    // The entry already in the list stays first and the new ones follow in import order. An empty
    // title is replaced by the URL. The line feed and the \x1a each become a blank, since a line
    // break would split an entry of the line-based list file; the URL also loses its outer blanks,
    // while the title keeps its last one.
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
    };
    EXPECT_EQ(Entries(store), expected);
    // The counts add up to the 19 pairs given: 8 added and 4 + 2 + 4 + 1 = 11 skipped, the total
    // the report names.
    EXPECT_EQ(counts.m_nAdded, 8);
    EXPECT_EQ(counts.m_nScheme, 4);
    EXPECT_EQ(counts.m_nEmptyUrl, 2);
    EXPECT_EQ(counts.m_nDuplicate, 4);
    EXPECT_EQ(counts.m_nCodePage, 1);
    EXPECT_EQ(ImportReport(counts), CString("8件のブックマークを追加しました。\n\n"
                                            "11件は取り込みませんでした：\n"
                                            "　同じタイトルかＵＲＬが既にある：4件\n"
                                            "　取り込めない種類のＵＲＬ：4件\n"
                                            "　ＵＲＬが空：2件\n"
                                            "　この文字コードで表せない文字を含む：1件"));
}

TEST_F(BookmarkImportTest, ConvertsToTheCodePageAndSkipsWhatItCannotHold) {
    SetCodePage(CodePage::Cp932);
    CUrlStore store;
    // The full-width tilde and the circled 1 have codes in the Windows form of Shift_JIS, 81 60
    // and 87 40. The emoji and the accented Latin letters have none, and those two pairs are
    // skipped whole, not stored with question marks or plain letters.
    const CImportCounts counts = AppendBookmarks({{"日本語", "http://ja.example/"},
                                                  {"～①", "http://wave.example/"},
                                                  {"絵文字 🙂", "http://emoji.example/"},
                                                  {"Ünïcödé ǅ", "http://latin.example/"}},
                                                 store);
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(CString(store.TitleAt(1)), CString("\x93\xfa\x96\x7b\x8c\xea"));
    EXPECT_EQ(CString(store.TitleAt(2)), CString("\x81\x60\x87\x40"));
    EXPECT_EQ(counts.m_nCodePage, 2);
}

TEST_F(BookmarkImportTest, AReportWithNothingSkippedSaysOnlyWhatWasAdded) {
    // The other counters have to start at zero, or the report would gain lines for skipped
    // bookmarks.
    CImportCounts counts;
    counts.m_nAdded = 3;
    EXPECT_EQ(ImportReport(counts), CString("3件のブックマークを追加しました。"));
}

} // namespace

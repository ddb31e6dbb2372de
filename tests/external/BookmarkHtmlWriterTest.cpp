/*
 * Checks the HTML export of the bookmark list on real files in a temporary folder. Where a test
 * needs a list, it writes url.qvl, then builds a CUrlStore, which loads that file, and exports the
 * store. The output is compared byte for byte, imported again, or expected not to exist. The code
 * page is shared state, so it has to be set before the store is built from bytes in that page.
 */
#include "external/BookmarkHtmlWriter.h"
#include "external/BookmarkHtmlReader.h"
#include "external/BookmarkImport.h"
#include "os/CodePage.h"
#include "os/FileException.h"
#include "store/StoreRefusal.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class BookmarkHtmlWriterTest : public TempFolderTest {
protected:
    // The code page outlives a test and the round trip ends in Cp932, so without the reset a later
    // test would start in the wrong page.
    void TearDown() override {
        SetCodePage(CodePage::Utf8);
        TempFolderTest::TearDown();
    }
};

TEST_F(BookmarkHtmlWriterTest, WritesTheListInOrderAsUtf8WithEveryTextEscaped) {
    writeFile("url.qvl", kListFileHeader + "\r\n"
                                           "日本語 & <b>\r\nhttp://ja.example/?a=1&b=\"2\"\r\n"
                                           "It's\r\nhttp://quote.example/'x'\r\n");
    const CUrlStore store;
    WriteBookmarkHtml(store, "bookmarks.html");
    EXPECT_EQ(readFile("bookmarks.html"),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
              "<TITLE>Bookmarks</TITLE>\r\n"
              "<H1>Bookmarks</H1>\r\n"
              "<DL><p>\r\n"
              "    <DT><A HREF=\"http://ja.example/?a=1&amp;b=&quot;2&quot;\">"
              "日本語 &amp; &lt;b&gt;</A>\r\n"
              "    <DT><A HREF=\"http://quote.example/&#39;x&#39;\">It&#39;s</A>\r\n"
              "</DL>\r\n");
}

// A long list's texts lie in its file's pages until the window keeps them in memory: another
// program that cuts the file meanwhile leaves zeros, which are not exported.
TEST_F(BookmarkHtmlWriterTest, AListCutFromItsFileIsNotExported) {
    std::string list = listFile({});
    // An entry takes 31 bytes, so this makes about 169,000 of them; the assertion below checks
    // that such a list really stays mapped.
    while (list.size() < 5 * 1024 * 1024)
        list += "a title\r\nhttps://example.com/\r\n";
    writeFile("url.qvl", list);
    const CUrlStore store;
    ASSERT_TRUE(FileMapped("url.qvl"));
    // The cut has to follow the store's construction: done earlier, it would test loading and not
    // exporting.
    fs::resize_file("url.qvl", 19);
    try {
        WriteBookmarkHtml(store, "bookmarks.html");
        ADD_FAILURE() << "exported";
    } catch (const CStoreRefusal& refusal) {
        EXPECT_EQ(refusal.m_reason, CStoreRefusal::notReadWhole);
    }
    EXPECT_FALSE(fs::exists("bookmarks.html"));
}

// What one program writes, the other reads back the same, in either code page.
TEST_F(BookmarkHtmlWriterTest, ExportThenImportGivesTheSameList) {
    for (const CodePage codePage : {CodePage::Utf8, CodePage::Cp932}) {
        SetCodePage(codePage);
        std::string list = listFile({});
        for (int i = 0; i < 50; ++i) {
            list += "T" + std::to_string(i) + " <&\"'> \t x\r\nhttp://e.example/" +
                    std::to_string(i) + "?a=1&b=<2>\r\n";
        }
        // The list file holds bytes in the active code page, so the same title is spelled once as
        // UTF-8 and once as its Cp932 bytes.
        list += codePage == CodePage::Utf8 ? "日本語\r\n" : "\x93\xfa\x96\x7b\x8c\xea\r\n";
        list += "mailto:user@example.com\r\n";
        writeFile("url.qvl", list);
        const CUrlStore store;
        WriteBookmarkHtml(store, "bookmarks.html");

        // The second store saves under the same relative name, so it works in its own folder and
        // leaves the first list alone.
        fs::create_directory("back");
        fs::current_path("back");
        CUrlStore back;
        const CImportCounts counts = AppendBookmarks(ReadBookmarkHtml("../bookmarks.html"), back);
        EXPECT_EQ(counts.m_nAdded, store.GetCount());
        back.Save(CUrlStore::FILE_LIST);
        // Comparing whole files also proves that the run of space, tab and space in the titles is
        // not collapsed on the way through HTML.
        EXPECT_EQ(readFile("url.qvl"), list);
        // Leave the folder before removing it; the next pass writes its relative paths from here.
        fs::current_path("..");
        fs::remove_all("back");
    }
}

TEST_F(BookmarkHtmlWriterTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    const CUrlStore store;
    EXPECT_THROW(WriteBookmarkHtml(store, "missing/bookmarks.html"), CFileException);
    fs::create_directory("folder");
    EXPECT_THROW(WriteBookmarkHtml(store, "folder"), CFileException);
    EXPECT_TRUE(fs::is_empty("folder"));
}

} // namespace

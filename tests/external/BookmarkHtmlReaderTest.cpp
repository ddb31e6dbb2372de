#include "external/BookmarkHtmlReader.h"
#include "external/ExternalError.h"
#include "os/String.h"
#include "tests/TempFolder.h"
#include "tests/external/Bookmarks.h"

namespace {

using BookmarkHtmlReaderTest = TempFolderTest;

TEST_F(BookmarkHtmlReaderTest, ReadsAFileAsFirefoxExportsIt) {
    writeFile("bookmarks.html", R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<!-- This is an automatically generated file.
     It will be read and overwritten.
     DO NOT EDIT! -->
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<meta http-equiv="Content-Security-Policy"
      content="default-src 'self'; script-src 'none'; img-src data: *; object-src 'none'"></meta>
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>

<DL><p>
    <DT><A HREF="https://menu.example/?a=1&amp;b=2" ADD_DATE="1700000000" LAST_MODIFIED="1700000001" ICON_URI="https://menu.example/favicon.ico" ICON="data:image/png;base64,iVBORw0KGgo=">メニュー &amp; &lt;more&gt;</A>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000000">Folder</H3>
    <DL><p>
        <DT><A HREF="https://in-folder.example/" ADD_DATE="1700000000" LAST_MODIFIED="1700000000" TAGS="news,tech">In folder</A>
        <DD>A description
    </DL><p>
    <HR>
    <DT><A HREF="place:sort=8&amp;maxResults=10" ADD_DATE="1700000000" LAST_MODIFIED="1700000000">Recent Tags</A>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000000" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks Toolbar</H3>
    <DL><p>
        <DT><A HREF="https://toolbar.example/" ADD_DATE="1700000000" LAST_MODIFIED="1700000000">Toolbar</A>
    </DL><p>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000000" UNFILED_BOOKMARKS_FOLDER="true">Other Bookmarks</H3>
    <DL><p>
        <DT><A HREF="https://other.example/" ADD_DATE="1700000000" LAST_MODIFIED="1700000000"></A>
    </DL><p>
</DL>
)");
    const Pairs expected = {
        {"メニュー & <more>", "https://menu.example/?a=1&b=2"},
        {"In folder", "https://in-folder.example/"},
        {"Recent Tags", "place:sort=8&maxResults=10"},
        {"Toolbar", "https://toolbar.example/"},
        {"", "https://other.example/"},
    };
    EXPECT_EQ(pairsOf(ReadBookmarkHtml("bookmarks.html")), expected);
}

TEST_F(BookmarkHtmlReaderTest, ReadsAFileAsChromiumExportsIt) {
    writeFile("bookmarks.html", R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<!-- This is an automatically generated file.
     It will be read and overwritten.
     DO NOT EDIT! -->
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000000" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks bar</H3>
    <DL><p>
        <DT><A HREF="https://bar.example/" ADD_DATE="1700000000" ICON="data:image/png;base64,AAAA">Bar &#39;quoted&#39; &#x41;</A>
        <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="0">Folder</H3>
        <DL><p>
            <DT><A HREF="https://deep.example/" ADD_DATE="1700000000">Deep</A>
        </DL><p>
    </DL><p>
    <DT><A HREF="https://other.example/" ADD_DATE="1700000000">Other</A>
</DL><p>
)");
    const Pairs expected = {
        {"Bar 'quoted' A", "https://bar.example/"},
        {"Deep", "https://deep.example/"},
        {"Other", "https://other.example/"},
    };
    EXPECT_EQ(pairsOf(ReadBookmarkHtml("bookmarks.html")), expected);
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    Pairs expected;
};

std::string OneList(const std::string& head, const std::string& links) {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + head + "<DL><p>\n" + links + "</DL><p>\n";
}

std::string Link(const std::string& url, const std::string& title) {
    return "<DT><A HREF=\"" + url + "\">" + title + "</A>\n";
}

const char* const kShiftJisMeta =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\n";

// Many tools write no charset at all; older browsers on Japanese systems wrote Shift_JIS and
// said so, with the characters Windows adds to it. In a file that names its charset, a bad
// byte spoils only its own character, and so does a character the end of the file cuts.
TEST_F(BookmarkHtmlReaderTest, ReadsUtf8WithoutACharsetAndTheDeclaredCharsetOtherwise) {
    const EncodingCase cases[] = {
        {"UTF-8 without a charset",
         OneList("", Link("https://ja.example/", "日本語のタイトル")),
         {{"日本語のタイトル", "https://ja.example/"}}},
        {"UTF-8 declared, one bad byte",
         OneList("<meta charset=\"utf-8\">\n",
                 Link("https://a.example/", "日\x80本") + Link("https://b.example/", "日本語")),
         {{"日\uFFFD本", "https://a.example/"}, {"日本語", "https://b.example/"}}},
        {"Shift_JIS declared, with the characters Windows adds",
         OneList(kShiftJisMeta, Link("http://sjis.example/", "\x87\x40\x93\xfa\x96\x7b\x8c\xea")),
         {{"①日本語", "http://sjis.example/"}}},
        {"Shift_JIS declared, one bad byte",
         OneList(kShiftJisMeta,
                 Link("http://a.example/", "\x93\xfa\xff") + Link("http://b.example/", "\x96\x7b")),
         {{"日\uFFFD", "http://a.example/"}, {"本", "http://b.example/"}}},
        {"ISO-8859-1 declared, read as browsers read it",
         OneList("<meta http-equiv=content-type content='text/html;charset=ISO-8859-1'>\n",
                 Link("http://cafe.example/", "caf\xe9 \x80")),
         {{"café €", "http://cafe.example/"}}},
        {"UTF-8 declared, the last character cut",
         "<meta charset=utf-8><DL><DT><A HREF=\"https://cut.example/\">日本\xe8\xaa",
         {{"日本\uFFFD", "https://cut.example/"}}},
        {"Shift_JIS declared, the last character cut",
         kShiftJisMeta + std::string("<DL><DT><A HREF=\"http://cut.example/\">\x93\xfa\x96"),
         {{"日\uFFFD", "http://cut.example/"}}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("bookmarks.html", c.bytes);
        EXPECT_EQ(pairsOf(ReadBookmarkHtml("bookmarks.html")), c.expected);
    }
}

// The file is read a piece at a time: characters cut between two pieces are whole again.
TEST_F(BookmarkHtmlReaderTest, ReadsCharactersThatPiecesOfTheFileCutInTwo) {
    const std::pair<std::string, std::string> titles[] = {
        {"", "日本語のタイトル"}, {kShiftJisMeta, "\x93\xfa\x96\x7b\x8c\xea"}};
    const std::string expected[] = {"日本語のタイトル", "日本語"};
    for (int k = 0; k < 2; ++k) {
        const auto& [head, title] = titles[k];
        std::string links;
        for (int i = 0; links.size() < 2 * 1024 * 1024; ++i)
            links +=
                Link("https://" + std::to_string(i) + ".example/", title + std::string(i % 7, 'x'));
        writeFile("bookmarks.html", OneList(head, links));
        const CBookmarks bookmarks = ReadBookmarkHtml("bookmarks.html");
        ASSERT_GT(bookmarks.size(), 10000u);
        for (size_t i = 0; i < bookmarks.size(); ++i) {
            ASSERT_EQ(bookmarks[i].m_strTitle, expected[k] + std::string(i % 7, 'x')) << i;
        }
    }
}

// The Japanese browsers' old exports are Shift_JIS and often say nothing of it: whatever the
// system code page, a file without a charset that is not UTF-8 is read as CP932.
TEST_F(BookmarkHtmlReaderTest, ReadsAShiftJisFileWithoutACharsetOnEitherCodePage) {
    CopyFixture("shift-jis-without-charset.html", "bookmarks.html");
    const Pairs expected = {{"東京の天気", "https://weather.example/tokyo"},
                            {"ニュース①", "https://news.example/"}};
    for (const CodePage codePage : {CodePage::Utf8, CodePage::Cp932}) {
        SetCodePage(codePage);
        Pairs read;
        try {
            read = pairsOf(ReadBookmarkHtml("bookmarks.html"));
        } catch (const CExternalError& error) {
            ADD_FAILURE() << error.what();
        }
        SetCodePage(CodePage::Utf8);
        EXPECT_EQ(read, expected) << (codePage == CodePage::Utf8 ? "UTF-8" : "CP932");
    }
}

// Read in either, such a file's titles would be runs of replacement characters.
TEST_F(BookmarkHtmlReaderTest, AFileWithoutACharsetInNeitherUtf8NorCp932IsRefused) {
    const std::pair<const char*, std::string> neither[] = {
        {"UTF-8 with one bad byte", Link("https://a.example/", "前\xff後")},
        {"Latin-1", Link("http://cafe.example/", "caf\xe9 au lait")},
        {"EUC-JP", Link("http://tokyo.example/", "\xc5\xec\xb5\xfe")},
    };
    for (const auto& [name, link] : neither) {
        SCOPED_TRACE(name);
        writeFile("bookmarks.html", OneList("", Link("https://first.example/", "First") + link));
        try {
            const CBookmarks read = ReadBookmarkHtml("bookmarks.html");
            ADD_FAILURE() << read.size() << " read";
        } catch (const CExternalError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "ブックマーク（bookmarks.html）を読み込めません。\n"
                      "文字コードが UTF-8 でも Shift_JIS でもありません。文字コードを "
                      "<meta charset=\"...\"> で指定したファイルなら読み込めます。");
        }
    }
}

// Loose HTML as hand-edited and old files hold it: unclosed links and lists, attributes in
// any case and without quotes, entities, 10 MB of it.
TEST_F(BookmarkHtmlReaderTest, ReadsABrokenTenMegabyteFile) {
    std::string bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    int nBlocks = 0;
    while (bytes.size() < 10 * 1024 * 1024) {
        const std::string n = std::to_string(nBlocks++);
        bytes += "<dT><a HrEf='http://broken.example/" + n + "?x=1&amp;y=2' add_date=1>Broken " +
                 n +
                 " &lt;b&gt; &copy;\n"
                 "<DT><A href=http://unquoted.example/" +
                 n + ">Unquoted\n " + n +
                 "</a></DT>\n"
                 "<dl><p><DT><H3>Unclosed folder " +
                 n +
                 "\n"
                 "<DT><a HREF=\"javascript:alert(1)\">js</A><DD><b>bold";
    }
    writeFile("bookmarks.html", bytes);

    const CBookmarks bookmarks = ReadBookmarkHtml("bookmarks.html");
    ASSERT_EQ(bookmarks.size(), 3u * nBlocks);
    for (const int block : {0, nBlocks / 2, nBlocks - 1}) {
        const std::string n = std::to_string(block);
        const Pairs expected = {
            {"Broken " + n + " <b> ©", "http://broken.example/" + n + "?x=1&y=2"},
            {"Unquoted\n " + n, "http://unquoted.example/" + n},
            {"js", "javascript:alert(1)"},
        };
        const CBookmarks three(bookmarks.begin() + 3 * block, bookmarks.begin() + 3 * block + 3);
        EXPECT_EQ(pairsOf(three), expected) << "block " << block;
    }
}

TEST_F(BookmarkHtmlReaderTest, AFileWithoutBookmarksOrTheirListsIsNotABookmarkFile) {
    EXPECT_THROW(ReadBookmarkHtml("missing.html"), CExternalError);
    const std::pair<const char*, std::string> notBookmarks[] = {
        {"a system file", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/bin/sh\n"},
        {"an empty file", ""},
        {"a page without links", "<html><body><p>hello <b>there</b></p></body></html>"},
        {"bytes", std::string("\x00\xff\xfe<a name=x>no link</a>", 22)},
    };
    for (const auto& [name, bytes] : notBookmarks) {
        SCOPED_TRACE(name);
        writeFile("file.html", bytes);
        try {
            ReadBookmarkHtml("file.html");
            ADD_FAILURE() << "read as a bookmark file";
        } catch (const CExternalError& error) {
            EXPECT_EQ(std::string(error.what()), "ブックマーク（file.html）を読み込めません。\n"
                                                 "ブックマークのファイルではありません。");
        }
    }
    // What a browser exports with no bookmarks is a bookmark file all the same.
    writeFile("empty.html", OneList("<TITLE>Bookmarks</TITLE>\n", ""));
    EXPECT_TRUE(ReadBookmarkHtml("empty.html").empty());
}

} // namespace

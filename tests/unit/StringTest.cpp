#include "os/String.h"

#include <gtest/gtest.h>

namespace {

// Restores the system code page after a test that changes it.
class StringInCodePageTest : public ::testing::Test {
protected:
    void TearDown() override { SetCodePage(CodePage::Utf8); }
};

TEST(StringTest, CountsBytesAndCutsByBytes) {
    const CString text("ab日本"); // each kanji is 3 bytes in UTF-8
    EXPECT_EQ(text.GetLength(), 8);
    EXPECT_EQ(text.Left(2), CString("ab"));
    EXPECT_EQ(text.Right(3), CString("本"));
    EXPECT_EQ(text.Left(99), text);
    EXPECT_EQ(text.Right(99), text);
    EXPECT_TRUE(text.Left(0).IsEmpty());
    EXPECT_TRUE(text.Right(-1).IsEmpty());
}

TEST(StringTest, KeepsEmbeddedNulAndComparesBytes) {
    const CString withNul("a\0b", 3);
    EXPECT_EQ(withNul.GetLength(), 3);
    EXPECT_NE(withNul, CString("a"));
    EXPECT_EQ(withNul + CString("c"), CString("a\0bc", 4));
    EXPECT_NE(CString("Title"), CString("title"));
    EXPECT_NE(CString("Ａ"), CString("A")); // full-width is not folded
    EXPECT_TRUE(CString(nullptr).IsEmpty());
}

TEST(StringTest, TrimsTheSixWhiteSpaceBytesOnly) {
    CString text(" \t\r\n\v\fa b\xE3\x80\x80 \t\r\n\v\f");
    text.TrimLeft();
    EXPECT_EQ(text, CString("a b\xE3\x80\x80 \t\r\n\v\f"));
    text.TrimRight(); // the ideographic space U+3000 stays
    EXPECT_EQ(text, CString("a b\xE3\x80\x80"));
    CString blanks("   ");
    EXPECT_TRUE(blanks.TrimRight().IsEmpty());
}

TEST_F(StringInCodePageTest, LeftCharsCountsCharactersOfTheCodePage) {
    struct Case {
        CodePage codePage;
        const char* text;
        int nChars;
        const char* expected;
    };
    const Case cases[] = {
        {CodePage::Utf8, "ab日本", 3, "ab日"},
        {CodePage::Utf8, "ab日本", 9, "ab日本"},
        {CodePage::Utf8, "ab", 0, ""},
        // A stray trail byte goes with the character before it; a cut never splits one.
        {CodePage::Utf8,
         "a\x80\x80"
         "b",
         1, "a\x80\x80"},
        {CodePage::Cp932,
         "a\x82\xA0"
         "b",
         2, "a\x82\xA0"},
        {CodePage::Cp932, "\x82\xA0\x82\xA2", 1, "\x82\xA0"},
        {CodePage::Cp932, "a\x82", 5, "a\x82"}, // a lead byte that ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetCodePage(c.codePage);
        EXPECT_EQ(CString(c.text).LeftChars(c.nChars), CString(c.expected));
    }
}

TEST_F(StringInCodePageTest, FindWalksByCharactersOfTheCodePage) {
    struct Case {
        CodePage codePage;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {CodePage::Utf8, "user@example.com", 4},
        {CodePage::Utf8, "", -1},
        {CodePage::Utf8, "\xE3\x80\x80no-at", -1},
        // CP932 full-width blank 0x81 0x40: its trail byte has the value of "@".
        {CodePage::Cp932,
         "a\x81\x40"
         "b",
         -1},
        {CodePage::Cp932, "\x81\x40user@host", 6},
        // The ends of both lead-byte ranges hide the "@" after them; their neighbours do not.
        {CodePage::Cp932, "\x9F\x40", -1},
        {CodePage::Cp932, "\xE0\x40", -1},
        {CodePage::Cp932, "\xFC\x40", -1},
        {CodePage::Cp932, "\x80\x40", 1},
        {CodePage::Cp932, "\xA0\x40", 1},
        {CodePage::Cp932, "\xDF\x40", 1},
        {CodePage::Cp932, "\xFD\x40", 1},
        // A lead byte as the last byte does not hide anything beyond the text.
        {CodePage::Cp932, "ab\x81", -1},
        // Single-byte katakana (0xA1-0xDF) are not lead bytes.
        {CodePage::Cp932, "\xB1@", 1},
        // Read as UTF-8 the same bytes do hold "@" at byte 2.
        {CodePage::Utf8,
         "a\x81\x40"
         "b",
         2},
    };
    for (const Case& c : cases) {
        SetCodePage(c.codePage);
        EXPECT_EQ(CString(c.text).Find('@'), c.expected) << c.text;
    }
}

} // namespace

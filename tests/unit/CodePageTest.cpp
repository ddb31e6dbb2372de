/*
 * Converts text from UTF-8 to the code page in force and back, covering text that page can hold,
 * text it cannot, and bytes it does not define. SetCodePage's choice outlasts the call, so
 * whatever picks Cp932 puts Utf8 back, and the tests that set no page first count on that.
 */
#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Case {
    CodePage codePage;
    const char* utf8;
    const char* text; // null: the code page cannot hold it
};

class CodePageTest : public testing::TestWithParam<Case> {
protected:
    void TearDown() override { SetCodePage(CodePage::Utf8); }
};

TEST_P(CodePageTest, ConvertsFromUtf8AndBack) {
    const Case& c = GetParam();
    SetCodePage(c.codePage);
    // Starts non-empty to show that a failed conversion leaves the target as it was.
    CString text("unchanged");
    EXPECT_EQ(FromUtf8(c.utf8, text), c.text != nullptr);
    EXPECT_EQ(text, CString(c.text ? c.text : "unchanged"));
    if (c.text) {
        EXPECT_EQ(ToUtf8(text), c.utf8);
    }
}

// Cp932 takes two bytes for each kanji and one for each half-width kana, so 日本語ｶﾅ comes to eight.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTest,
    testing::Values(Case{CodePage::Utf8, "ascii", "ascii"},
                    Case{CodePage::Utf8, "日本語", "日本語"},
                    Case{CodePage::Utf8, "\xff", nullptr},      // no UTF-8
                    Case{CodePage::Utf8, "a\xe6\x97", nullptr}, // a character cut short
                    Case{CodePage::Cp932, "ascii", "ascii"},
                    Case{CodePage::Cp932, "日本語ｶﾅ", "\x93\xfa\x96\x7b\x8c\xea\xb6\xc5"},
                    Case{CodePage::Cp932, "～①", "\x81\x60\x87\x40"},
                    Case{CodePage::Cp932, "🙂", nullptr}, Case{CodePage::Cp932, "é", nullptr}));

TEST(CodePageToUtf8Test, BytesTheCodePageDoesNotDefineBecomeReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise join the \xff escape.
    EXPECT_EQ(ToUtf8(CString("a\xff"
                             "b")),
              "a\xEF\xBF\xBD"
              "b");
    SetCodePage(CodePage::Cp932);
    // 93 fa is 日, a0 alone becomes U+FFFD, and x survives.
    EXPECT_EQ(ToUtf8(CString("\x93\xfa\xa0x")), "日\xEF\xBF\xBDx");
    SetCodePage(CodePage::Utf8);
}

// The window's thread and a reader's convert at the same time: each conversion its own.
TEST(CodePageThreadsTest, ThreadsConvertSideBySide) {
    const std::string utf8 =
        std::string("ブックマークメニュー › フォルダ ").append(200, 'x') + "日本語";
    std::vector<std::thread> threads;
    std::atomic<int> nWrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20'000; ++i) {
                CString text;
                if (!FromUtf8(utf8, text) || text.str() != utf8 || ToUtf8(text) != utf8)
                    ++nWrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read after every join, so no thread can still add to it.
    EXPECT_EQ(nWrong, 0);
}

} // namespace

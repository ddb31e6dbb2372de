/*
 * Checks the text under which a file name is shown, so that a name can neither break its line nor
 * disguise itself. The first test compares names with their escaped forms; the second checks that
 * a file error's message uses the same escaping.
 */
#include "os/VisibleName.h"
#include "os/FileException.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(VisibleName, EscapesWhatCouldHideMoveOrStartALineAndLeavesTheRest) {
    struct Case {
        const char* label;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "url.sync-conflict-20261220.qvl", "url.sync-conflict-20261220.qvl"},
        {"Japanese and spaces", "ブックマーク 一覧　(2).qvl", "ブックマーク 一覧　(2).qvl"},
        {"right-to-left letters stay", "שלום.qvl", "שלום.qvl"},
        {"line ends and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"terminal escape", "\x1b[31mred", "\\x1B[31mred"},
        {"NUL and DEL", "a\0b\x7f"s, "a\\x00b\\x7F"},
        {"C1 control", "a\u0085b", "a\\u0085b"},
        {"direction overrides and isolates", "txt.\u202Eexe\u2066\u2069\u200F\u061C",
         "txt.\\u202Eexe\\u2066\\u2069\\u200F\\u061C"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        {"invisible format characters", "\uFEFFa\u200Bb\u00ADc", "\\uFEFFa\\u200Bb\\u00ADc"},
        {"a tag character", "a\U000E0041", "a\\U000E0041"},
        {"backslash", "a\\nb", "a\\\\nb"},
        {"bytes that are no UTF-8", "a\xff\xc3(\xe3\x81", "a\\xFF\\xC3(\\xE3\\x81"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleName(c.name), c.shown) << c.label;
}

TEST(VisibleName, AFileErrorNamesTheFileEscaped) {
    const CFileException error(CFileException::fileNotFound, 0,
                               "/tmp/a\nファイル \"b\" : ok\u202E");
    // Quotes within the name stay as they are; the line feed and the direction override are
    // escaped.
    EXPECT_EQ(error.GetErrorMessage().str(),
              "ファイル \"/tmp/a\\nファイル \"b\" : ok\\u202E\" : ファイルが見つかりません。");
}

} // namespace

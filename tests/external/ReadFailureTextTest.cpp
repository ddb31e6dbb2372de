/*
 * Feeds missing and malformed inputs to the bookmark readers and compares the reason in each
 * CExternalError, without its first line, with the exact Japanese text expected.
 */
#include "external/BookmarkHtmlReader.h"
#include "external/ChromiumBookmarks.h"
#include "external/ExternalError.h"
#include "external/FirefoxPlaces.h"
#include "tests/TempFolder.h"

#include <filesystem>
#include <functional>

namespace {

using ReadFailureTextTest = TempFolderTest;

// What a reader says after the line that names the file.
std::string ReasonOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const CExternalError& error) {
        const std::string message = error.what();
        // Without a line break find gives npos, and npos + 1 wraps to 0, so the whole message is
        // kept.
        return message.substr(message.find('\n') + 1);
    }
    // Reached only when the read threw nothing; it equals no expected reason, so that case fails.
    return "(read)";
}

TEST_F(ReadFailureTextTest, EveryReaderSaysWhyInJapanese) {
    std::filesystem::create_directory("profile");
    std::filesystem::create_directory("not-a-database");
    writeFile("not-a-database/places.sqlite", std::string(4096, 'x'));
    // The closing brace, where a value should follow the comma, is the 15th byte: the position the
    // syntax error case expects.
    writeFile("Bookmarks", "{\"roots\": [1, }");
    struct Case {
        const char* label;
        std::function<void()> read;
        const char* reason;
    };
    const Case cases[] = {
        {"missing bookmark file", [] { ReadBookmarkHtml("missing.html"); },
         "ファイルまたはフォルダーがありません。"},
        {"missing Chromium file", [] { ReadChromiumBookmarks("missing"); },
         "ファイルまたはフォルダーがありません。"},
        {"Chromium file with a syntax error", [] { ReadChromiumBookmarks("Bookmarks"); },
         "JSON の書き方が正しくありません (15 バイト目)。"},
        {"profile without places", [] { ReadFirefoxPlaces("profile"); },
         "ファイルまたはフォルダーがありません。"},
        {"places that are not a database", [] { ReadFirefoxPlaces("not-a-database"); },
         "データベースのファイルではありません。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReasonOf(c.read), c.reason) << c.label;
}

} // namespace

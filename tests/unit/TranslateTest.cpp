/*
 * Checks the texts under several desktop languages, each set by a DesktopLanguage object that
 * lives to the end of its scope. Tr and TranslationLanguage are asked about the same choice, so
 * that text and language code must agree.
 */
#include "os/Translate.h"
#include "os/FileException.h"
#include "tests/DesktopLanguage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Translate, TheDesktopsLanguageChoosesTheCatalogueAndJapaneseStandsForEveryOther) {
    struct Case {
        const char* language;
        const char* cancel;
        const char* code;
    };
    const Case cases[] = {
        {"en", "Cancel", "en"},     {"en_GB:en", "Cancel", "en"},
        {"de:en", "Cancel", "en"}, // the first language with a catalogue
        {"ja", "キャンセル", "ja"}, {"de", "キャンセル", "ja"},
        {"", "キャンセル", "ja"}, // the locale's own, C.UTF-8
    };
    for (const Case& c : cases) {
        const DesktopLanguage language(c.language);
        EXPECT_STREQ(Tr("キャンセル"), c.cancel) << c.language;
        EXPECT_EQ(TranslationLanguage(), c.code) << c.language;
        EXPECT_STREQ(Tr(""), "") << "not the catalogue's header";
    }
}

TEST(Translate, AMessageBuiltFromPartsTakesThemInTheTranslationsOrder) {
    // A lambda, so that the message is built anew under each language rather than once before the
    // switch.
    const auto message = [] {
        return CFileException(CFileException::fileNotFound, 0, "/tmp/x").GetErrorMessage().str();
    };
    EXPECT_EQ(message(), "ファイル \"/tmp/x\" : ファイルが見つかりません。");
    const DesktopLanguage english("en");
    EXPECT_EQ(message(), "File \"/tmp/x\": The file was not found.");
    // The numbers choose the argument, not its place: %2$s takes "b" first.
    EXPECT_EQ(Format("%2$s, %1$s", "a", "b"), "b, a");
}

} // namespace

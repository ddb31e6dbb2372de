#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const Entries ENTRIES = {
    {"wiki", "https://ja.example/w?search=%s&go=Go"}, {"wiki en", "https://en.example/?q=%s"},
    {"raw", "http://raw.example/%S/and/%s"},          {"plain", "http://plain.example/"},
    {"wiki 猫", "http://cat-page.example/"},
};

class Keyword : public StandInOpeners {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        writeFile(cwd.file("url.ini"), settingsFile(m_browser, "http://home/"));
    }
};

// The text typed and the one argument the browser is given, byte for byte.
struct KeywordCase {
    const char* name;
    QString typed;
    std::string url;
};

void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << c.name;
}

class Search : public Keyword, public testing::WithParamInterface<KeywordCase> {};

TEST_P(Search, JumpPutsTheWordsIntoTheUrl) {
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            typeText(control(w, IDC_TITLE_BOX), GetParam().typed);
            click(control(w, IDC_JUMP));
            EXPECT_EQ(waitForCalls(1), Calls{{GetParam().url}});
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

INSTANTIATE_TEST_SUITE_P(
    SearchKeywords, Search,
    testing::Values(
        KeywordCase{"Japanese", "wiki 猫", "http://cat-page.example/"}, // a title itself
        KeywordCase{"JapaneseWords", "wiki 犬と猫",
                    "https://ja.example/w?search=%E7%8A%AC%E3%81%A8%E7%8C%AB&go=Go"},
        // Every byte but A-Z a-z 0-9 - . _ ~ encoded, a blank as %20; blanks around dropped.
        KeywordCase{"Reserved", "wiki  a b&c/d?e=f+g%h~i.j_k-l ",
                    "https://ja.example/w?search=a%20b%26c%2Fd%3Fe%3Df%2Bg%25h~i.j_k-l&go=Go"},
        KeywordCase{"FullWidthBlank", "wiki　ねこ",
                    "https://ja.example/w?search=%E3%81%AD%E3%81%93&go=Go"},
        // Words past the first sixteen blanks are words too, up to the blanks that end them.
        KeywordCase{"ManyWords", "wiki a b c d e f g h i j k l m n o p q r s t  ",
                    "https://ja.example/w?search=a%20b%20c%20d%20e%20f%20g%20h%20i%20j%20k%20l%20m"
                    "%20n%20o%20p%20q%20r%20s%20t&go=Go"},
        // The longest title that is a search wins.
        KeywordCase{"LongestTitle", "wiki en cat", "https://en.example/?q=cat"},
        // "%S" takes the words as typed; words holding "%s" are not filled in again.
        KeywordCase{"AsTyped", "raw a b %s", "http://raw.example/a b %s/and/a%20b%20%25s"},
        // The title alone opens the URL as stored.
        KeywordCase{"TitleAlone", "wiki", "https://ja.example/w?search=%s&go=Go"}),
    [](const auto& info) { return info.param.name; });

// A title whose URL has no "%s", with words after it, is no title: Jump asks for one as before.
TEST_F(Keyword, NoSearchWithoutPercentS) {
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            typeText(control(w, IDC_TITLE_BOX), "plain words");
            click(control(w, IDC_JUMP));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box), "タイトルを正確に入力してください。");
            answer(box, IDOK);
        })
        .run([&] { dlg.DoModal(); });
}

// The search list shows the search on a row of its own, first when Enter does it.
TEST_F(Keyword, TheListShowsTheSearchAsARow) {
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeText(titleBox, "wiki ねこ");
            QWidget* rows = searchRows();
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(items(rows).value(0), "wikiで「ねこ」を検索");
            EXPECT_EQ(rowUrl(rows, 0), "https://ja.example/w?search=%E3%81%AD%E3%81%93&go=Go");
            EXPECT_EQ(currentRow(rows), 0);
            pressKey(titleBox, Qt::Key_Return);
            EXPECT_EQ(waitForCalls(1),
                      Calls{{"https://ja.example/w?search=%E3%81%AD%E3%81%93&go=Go"}});
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A text that is itself a title is that bookmark, and the list shows no search for it.
TEST_F(Keyword, NoSearchRowForATitle) {
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            typeText(control(w, IDC_TITLE_BOX), "wiki 猫");
            ASSERT_NE(searchRows(), nullptr);
            EXPECT_EQ(items(searchRows()), QStringList{"wiki 猫"});
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// In the CP932 build the words are made UTF-8 before they are encoded.
TEST_F(Keyword, Cp932WordsAreEncodedAsUtf8) {
    SetCodePage(CodePage::Cp932);
    writeFile(cwd.file("url.qvl"),
              listFile({{"wiki", "https://ja.example/?q=%s"}, {"raw", "http://raw.example/%S"}}));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            typeText(titleBox, "wiki　猫"); // a full-width blank: two bytes of CP932
            click(control(w, IDC_JUMP));
            replaceText(titleBox, "raw 猫");
            click(control(w, IDC_JUMP));
            const Calls calls = waitForCalls(2);
            EXPECT_EQ(calls.size(), 2u);
            EXPECT_NE(std::find(calls.begin(), calls.end(),
                                std::vector<std::string>{"https://ja.example/?q=%E7%8C%AB"}),
                      calls.end());
            EXPECT_NE(std::find(calls.begin(), calls.end(),
                                std::vector<std::string>{"http://raw.example/猫"}),
                      calls.end());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    SetCodePage(CodePage::Utf8);
}

} // namespace

// What the main window tells the user about list and settings files it will not take, and
// how the user gets away from such a file.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

namespace {

const std::string FOREIGN = "my own notes\r\nnot a list\r\n";
const Entries OTHER = {{"other", "http://other.example/"}};
const char* const DROP_QUESTION = "どのファイルにも保存されていない登録があります。"
                                  "データファイルを切り替えると、これらの登録は失われます。"
                                  "切り替えますか？";

class FileProblemsTest : public testing::Test {
protected:
    QString path(const char* name) const { return QString::fromStdString(cwd.file(name).string()); }

    // The warning that loading left for the main window: shown over it, naming the file.
    UiScript::Step warningAbout(const char* name, const char* refusal) const {
        return [this, name, refusal](QWidget* box) {
            QWidget* mainWindow = box->parentWidget();
            ASSERT_NE(mainWindow, nullptr);
            EXPECT_TRUE(mainWindow->isVisible()) << "shown before the main window";
            EXPECT_TRUE(mainWindow->geometry().contains(box->geometry().center()));
            EXPECT_TRUE(messageText(box).contains("\"" + path(name) + "\""))
                << messageText(box).toStdString();
            EXPECT_TRUE(messageText(box).contains(QString::fromUtf8(refusal)))
                << messageText(box).toStdString();
            answer(box, IDOK);
        };
    }

    // In the settings dialog: the list file chooser, then OK.
    UiScript::Step chooseOther() const {
        return [](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        };
    }
    UiScript::Step pickOther() const {
        return [this](QWidget* chooser) { chooseFile(chooser, path("other.qvl")); };
    }

    TempCwd cwd;
};

TEST_F(FileProblemsTest, TheStartUpWarningShowsOverTheMainWindowAndSaysSavingIsRefused) {
    writeFile(cwd.file("url.qvl"), FOREIGN);
    writeFile(cwd.file("url.ini"), FOREIGN);
    CLauncherDlg dlg;
    UiScript()
        .then(warningAbout("url.qvl",
                           "設定で別のデータファイルを選ぶまで、このファイルには保存しません。"))
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); })
        .run([&] { dlg.DoModal(); });
    // The same box names the settings file, refused for the whole run.
    writeFile(cwd.file("url.qvl"), listFile({}));
    UiScript()
        .then(warningAbout("url.ini", "QUIVERMARK を終了するまで、このファイルには保存しません。"))
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); })
        .run([] { CLauncherDlg().DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.ini")), FOREIGN);
}

// The old list file is not ours, so nothing is saved to it before the switch.
TEST_F(FileProblemsTest, SwitchingAwayFromAForeignListFile) {
    writeFile(cwd.file("url.qvl"), FOREIGN);
    writeFile(cwd.file("other.qvl"), listFile(OTHER));
    CLauncherDlg dlg;
    UiScript()
        .then(warningAbout("url.qvl", "このファイルには保存しません。"))
        .then([](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(OTHER));
            pressKey(w, Qt::Key_Escape);
        })
        .then(chooseOther())
        .then(pickOther())
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.qvl")), FOREIGN);
    EXPECT_EQ(readFile(cwd.file("other.qvl")), listFile(OTHER));
}

// An entry added while the list file is refused is in no file: the switch asks first, and
// No leaves the window, the store and the list path as they were.
TEST_F(FileProblemsTest, SwitchingAwayFromUnsavedEntriesAsksFirst) {
    writeFile(cwd.file("url.qvl"), FOREIGN);
    writeFile(cwd.file("other.qvl"), listFile(OTHER));
    const auto question = [](int nAnswer) {
        return [nAnswer](QWidget* box) {
            EXPECT_EQ(messageText(box).toStdString(), DROP_QUESTION);
            EXPECT_EQ(windowCaption(box).toStdString(), "確認");
            answer(box, nAnswer);
        };
    };
    CLauncherDlg dlg;
    UiScript()
        .then(warningAbout("url.qvl", "このファイルには保存しません。"))
        .then([](QWidget* w) {
            click(control(w, IDC_ADD));
            click(control(w, IDC_SETTINGS));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), QStringList{"New"});
            click(control(w, IDC_SETTINGS));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(OTHER));
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "New");
            replaceText(control(entry, IDC_ENTRY_URL), "http://new.example/");
            click(control(entry, IDOK));
        })
        .then([this](QWidget* refused) {
            EXPECT_TRUE(messageText(refused).contains(path("url.qvl")));
            answer(refused, IDOK);
        })
        .then(chooseOther())
        .then(pickOther())
        .then(question(IDNO))
        .then([&](QWidget* settingsDlg) {
            EXPECT_EQ(textOf(control(settingsDlg, IDC_DATA_FILE)), path("url.qvl"));
            chooseOther()(settingsDlg);
        })
        .then(pickOther())
        .then(question(IDYES))
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.qvl")), FOREIGN);
    EXPECT_EQ(readFile(cwd.file("other.qvl")), listFile(OTHER));
}

// No after a change reads the file again; a file that can no longer be taken is reported
// when the editor has closed, and the window shows the entries the store kept.
TEST_F(FileProblemsTest, AListFileSpoiltWhileTheEditorIsOpenIsReportedAfterIt) {
    const Entries entries = numbered(2);
    writeFile(cwd.file("url.qvl"), listFile(entries));
    const std::string spoilt = listFile(entries) + "\x1A" + "more\r\n";
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            click(control(w, IDC_LIST_EDIT));
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), (QStringList{"T02", "T01"}));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* editor) {
            clickItem(control(editor, IDC_TITLE_LIST), 0);
            click(control(editor, IDC_DOWN));
            writeFile(cwd.file("url.qvl"), spoilt);
            pressKey(editor, Qt::Key_Escape);
        })
        .then([](QWidget* question) { answer(question, IDNO); })
        .then(warningAbout("url.qvl", "このファイルには保存しません。"))
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.qvl")), spoilt);
}

} // namespace

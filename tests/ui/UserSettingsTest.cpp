// The settings dialog's place for the user's own settings: what the file says is shown, and
// only what the user changed goes back into it.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/driver/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

bool isTicked(QWidget* checkBox) {
    return qobject_cast<QAbstractButton*>(checkBox)->isChecked();
}

class UserSettings : public testing::Test {
protected:
    void SetUp() override { writeFile(cwd.file("url.qvl"), listFile({})); }
    std::filesystem::path conf() const { return cwd.file("config/quivermark/quivermark.conf"); }
    void writeConf(const std::string& bytes) {
        std::filesystem::create_directories(conf().parent_path());
        writeFile(conf(), bytes);
    }
    // The main window's step: opens the settings, and ends the program once they close.
    static void openSettings(QWidget* w) {
        click(control(w, IDC_SETTINGS));
        pressKey(w, Qt::Key_Escape);
    }

    TempCwd cwd;
    ScopedVariable config{"XDG_CONFIG_HOME", cwd.file("config").c_str()};
};

// The file's own lines stay; a key written as the field cannot show it counts as none.
TEST_F(UserSettings, ShownFromTheFileAndOnlyTheChangesWritten) {
    writeConf("; mine\n[Launcher]\nLearn=false\nSummonKey=ctrl+alt+k\n");
    const std::string list = readFile(cwd.file("url.qvl"));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            // Staying resident from now on: Escape hides the window, the tray ends it.
            pressKey(w, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
            chooseTrayItem("終了(&X)");
        })
        .then([](QWidget* settings) {
            EXPECT_FALSE(isTicked(control(settings, IDC_STAY_RESIDENT)));
            EXPECT_EQ(textOf(control(settings, IDC_SUMMON_KEY)), "Ctrl+Alt+K");
            EXPECT_FALSE(isTicked(control(settings, IDC_LEARN)));
            pressKey(settings, Qt::Key_R, Qt::AltModifier);
            EXPECT_TRUE(isTicked(control(settings, IDC_STAY_RESIDENT)));
            click(control(settings, IDOK));
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(conf()), "; mine\n[Launcher]\nLearn=false\nSummonKey=ctrl+alt+k\n"
                                "StayResident=true\n");
    EXPECT_EQ(readFile(cwd.file("url.qvl")), list);
    EXPECT_FALSE(std::filesystem::exists(cwd.file("url.ini.new")));
}

// What each key does in the summon key's field: a key with Ctrl, Alt or Meta, or a key that
// types nothing, is taken, even one that is an access key elsewhere in the window; typing keys
// alone are not; Backspace empties it; Tab leaves it, and Escape closes the dialog.
TEST_F(UserSettings, TheSummonKeysFieldTakesAKeyPress) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* shown;
    };
    const Press presses[] = {
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+K"},
        {Qt::Key_A, Qt::NoModifier, "Ctrl+Alt+K"},
        {Qt::Key_A, Qt::ShiftModifier, "Ctrl+Alt+K"},
        {Qt::Key_Left, Qt::NoModifier, "Ctrl+Alt+K"},
        {Qt::Key_F12, Qt::NoModifier, "F12"},
        {Qt::Key_Space, Qt::MetaModifier, "Meta+Space"},
        {Qt::Key_L, Qt::AltModifier, "Alt+L"},
        {Qt::Key_Control, Qt::ControlModifier, "Alt+L"},
        {Qt::Key_Backspace, Qt::NoModifier, ""},
        {Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, "Ctrl+Shift+F1"},
    };
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([&](QWidget* settings) {
            QWidget* field = control(settings, IDC_SUMMON_KEY);
            EXPECT_EQ(textOf(field), "");
            pressKey(settings, Qt::Key_K, Qt::AltModifier);
            ASSERT_EQ(QApplication::focusWidget(), field);
            for (const Press& press : presses) {
                pressKey(field, press.key, press.modifiers);
                EXPECT_EQ(textOf(field), press.shown) << press.shown;
            }
            EXPECT_TRUE(isTicked(control(settings, IDC_LEARN))) << "Alt+L was taken as the key";
            pressKey(field, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), control(settings, IDC_LEARN));
            control(settings, IDC_SUMMON_KEY)->setFocus();
            pressKey(field, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_FALSE(std::filesystem::exists(conf()));
}

TEST_F(UserSettings, AKeyChosenIsWrittenAndShownTheNextTime) {
    CLauncherDlg dlg;
    UiScript()
        .then(openSettings)
        .then([](QWidget* settings) {
            pressKey(control(settings, IDC_SUMMON_KEY), Qt::Key_K,
                     Qt::ControlModifier | Qt::AltModifier);
            pressKey(control(settings, IDC_LEARN), Qt::Key_Space);
            click(control(settings, IDOK));
        })
        .then(openSettings)
        .then([](QWidget* settings) {
            EXPECT_EQ(textOf(control(settings, IDC_SUMMON_KEY)), "Ctrl+Alt+K");
            EXPECT_FALSE(isTicked(control(settings, IDC_LEARN)));
            pressKey(settings, Qt::Key_Escape);
        })
        .run([&] {
            dlg.DoModal();
            CLauncherDlg again;
            again.DoModal();
        });
    EXPECT_EQ(readFile(conf()), "[Launcher]\nSummonKey=Ctrl+Alt+K\nLearn=false\n");
}

// A file that cannot be read whole is told over the window, gives the defaults, and is not
// written over when the user changes a setting.
TEST_F(UserSettings, AFileNotReadWholeIsToldAndKept) {
    const std::string bytes("[Launcher]\nStayResident=true\n\0\n", 30);
    writeConf(bytes);
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* box) {
            EXPECT_NE(messageText(box).indexOf("quivermark.conf"), -1)
                << messageText(box).toStdString();
            EXPECT_NE(messageText(box).indexOf("既定の設定で動きます"), -1);
            answer(box, IDOK);
        })
        .then(openSettings)
        .then([](QWidget* settings) {
            EXPECT_FALSE(isTicked(control(settings, IDC_STAY_RESIDENT)));
            pressKey(control(settings, IDC_LEARN), Qt::Key_Space);
            click(control(settings, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_NE(messageText(box).indexOf("ユーザーごとの設定を保存できませんでした"), -1);
            answer(box, IDOK);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(conf()), bytes);
}

} // namespace

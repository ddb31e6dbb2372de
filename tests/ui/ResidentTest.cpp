// A window that stays resident: every way of ending it hides it, the tray brings it back in
// front with the title box's text selected, and only the tray's "終了" ends it, asking first
// about quick adds no save could write. Hidden, it follows its list.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lets the window run for up to ms; true as soon as done() holds.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

const Entries STORED = {{"Alpha", "http://alpha.example/"}, {"Beta", "http://beta.example/"}};

class Resident : public StandInOpeners {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        writeFile(cwd.file("url.qvl"), listFile(STORED));
        writeFile(cwd.file("url.ini"), settingsFile(m_browser, ""));
        writeConf("[Launcher]\nStayResident=true\n");
        setenv("XDG_CONFIG_HOME", cwd.file("config").c_str(), 1);
    }
    void writeConf(const std::string& bytes) {
        std::filesystem::create_directories(cwd.file("config/quivermark"));
        writeFile(cwd.file("config/quivermark/quivermark.conf"), bytes);
    }
    std::string conf() const { return readFile(cwd.file("config/quivermark/quivermark.conf")); }
};

// Shown again as a user finds it: in front and active, the title box taking the keys with
// its whole text selected, so that typing replaces it.
void expectInFront(QWidget* w, const QString& text) {
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(waitFor([w] { return QApplication::activeWindow() == w; }, 2000));
    QWidget* titleBox = control(w, IDC_TITLE_BOX);
    EXPECT_EQ(QApplication::focusWidget(), titleBox);
    EXPECT_EQ(textOf(titleBox), text);
    EXPECT_EQ(selectedText(titleBox), text);
}

TEST_F(Resident, EveryEndingHidesTheWindowAndTheTrayBringsItBack) {
    struct Ending {
        const char* name;
        std::function<void(QWidget* w)> end;
    };
    const Ending endings[] = {
        {"Escape", [](QWidget* w) { pressKey(w, Qt::Key_Escape); }},
        {"終了(&X)", [](QWidget* w) { click(control(w, ID_APP_EXIT)); }},
        {"Alt+X",
         [](QWidget* w) { pressKey(control(w, IDC_TITLE_BOX), Qt::Key_X, Qt::AltModifier); }},
        {"the close box", [](QWidget* w) { w->close(); }},
        {"Jump", [](QWidget* w) { pressKey(control(w, IDC_TITLE_BOX), Qt::Key_Return); }},
    };
    CLauncherDlg dlg;
    int result = 0;
    UiScript()
        .then([&](QWidget* w) {
            ASSERT_TRUE(trayMenu());
            EXPECT_EQ(menuItems(trayMenu()), (QStringList{"開く(&O)", "設定(&C)", "終了(&X)"}));
            selectComboItem(control(w, IDC_TITLE_BOX), 1);
            for (const Ending& ending : endings) {
                SCOPED_TRACE(ending.name);
                settle(); // the window done showing, as a user's next key finds it
                ending.end(w);
                EXPECT_FALSE(w->isVisible());
                chooseTrayItem("開く(&O)");
                expectInFront(w, "Beta");
            }
            EXPECT_EQ(waitForCalls(1), (Calls{{"http://beta.example/"}}));
            // Another program's change: the next key typed finds the list as it is now.
            pressKey(w, Qt::Key_Escape);
            replaceByRename(cwd.file("url.qvl"), listFile({{"Gamma", "http://gamma.example/"}}));
            EXPECT_TRUE(waitFor(
                [&] { return items(control(w, IDC_TITLE_BOX)) == QStringList{"Gamma"}; }, 2000));
            EXPECT_FALSE(w->isVisible());
            chooseTrayItem("終了(&X)");
        })
        .run([&] { result = dlg.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
}

// The tray's "設定" shows the window with the settings over it; once staying resident is
// turned off there, the tray icon goes and Escape ends the program again.
TEST_F(Resident, TheTraysSettingsTurnItOff) {
    CLauncherDlg dlg;
    int result = 0;
    UiScript()
        .then([](QWidget* w) {
            pressKey(w, Qt::Key_Escape);
            chooseTrayItem("設定(&C)");
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(trayMenu());
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* settings) {
            EXPECT_EQ(windowCaption(settings), "設定");
            pressKey(control(settings, IDC_STAY_RESIDENT), Qt::Key_Space);
            click(control(settings, IDOK));
        })
        .run([&] { result = dlg.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(conf(), "[Launcher]\nStayResident=false\n");
}

// A quick add that no save could write lives in the window alone: Escape still only hides
// it, and the tray's "終了" shows it and asks first; No keeps it running.
TEST_F(Resident, TheTraysExitAsksAboutUnsavedQuickAdds) {
    std::filesystem::permissions(cwd.file("url.qvl"), std::filesystem::perms(0444));
    CLauncherDlg dlg;
    int result = 0;
    UiScript()
        .then([](QWidget* w) { click(control(w, IDC_ADD)); })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "Gamma");
            typeText(control(entry, IDC_ENTRY_URL), "gamma.example");
            click(control(entry, IDOK));
        })
        .then([](QWidget* box) { answer(box, IDOK); }) // the list could not be written
        .then([](QWidget* w) {
            pressKey(w, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
            chooseTrayItem("終了(&X)");
        })
        .then([](QWidget* question) {
            EXPECT_TRUE(messageText(question).contains("保存されていない登録が 1 件"))
                << messageText(question).toStdString();
            answer(question, IDNO);
        })
        .then([](QWidget* w) {
            // Shown, and running: the question over it gave it no activation back offscreen.
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "Gamma");
            chooseTrayItem("終了(&X)");
        })
        .then([](QWidget* question) { answer(question, IDYES); })
        .run([&] { result = dlg.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
}

// Told over the window once it shows, not over the screen while it is hidden.
TEST_F(Resident, WhatTheFilesChangesMeanIsToldOnceTheWindowShows) {
    CLauncherDlg dlg;
    int told = 0;
    UiScript()
        .then([&](QWidget* w) {
            pressKey(w, Qt::Key_Escape);
            writeFile(cwd.file("url.sync-conflict-20261220-101500-ABCDEFG.qvl"), listFile(STORED));
            EXPECT_FALSE(waitFor([&] { return told > 0; }, 500));
            chooseTrayItem("開く(&O)");
            EXPECT_EQ(told, 1);
            pressKey(w, Qt::Key_Escape);
            chooseTrayItem("終了(&X)");
        })
        .then([&](QWidget* box) {
            ++told;
            EXPECT_TRUE(messageText(box).contains("sync-conflict"))
                << messageText(box).toStdString();
            answer(box, IDOK);
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace

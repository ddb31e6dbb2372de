// The file chooser: its filters as Linux sees them, symbolic links, open and save styles.

#include "platform/FileDialog.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens CFileDialog in a temporary folder and works it as a user would: DoModal runs inside
// UiScript's run while a step acts on the open chooser, and the result code and GetPathName are
// checked once it has closed. The fixture builds its folder anew for each test, so the expected
// listings name just the files written there.
constexpr unsigned kFlags = 0x121004; // as the settings dialog asks
// Labels and patterns alternate, and only the labels reach the combo box: two entries here, not
// four.
const CString kProgramsFilter = "ﾌﾟﾛｸﾞﾗﾑ(*.exe;*.com)|*.exe;*.com|すべて(*.*)|*.*||";

// A folder with a program, a link to it, a text file and a list file.
class FileDialogTest : public testing::Test {
protected:
    FileDialogTest() {
        writeFile(m_cwd.file("browser"), "#!/bin/sh\n");
        // Neither name in the programs list ends in .exe or .com; the execute permission is what
        // tells browser from notes.txt there.
        fs::permissions(m_cwd.file("browser"), fs::perms::owner_all | fs::perms::group_exec);
        fs::create_symlink(m_cwd.file("browser"), m_cwd.file("link"));
        writeFile(m_cwd.file("notes.txt"), "text\n");
        writeFile(m_cwd.file("old.qvl"), listFile({}));
    }

    QString Path(const char* name) const { return QString::fromStdString(m_cwd.file(name)); }
    CString PathText(const char* name) const { return CString(m_cwd.file(name).string()); }

    TempCwd m_cwd;
};

// The names the chooser lists, once its folder has loaded (it loads in the background).
QStringList ShownFiles(QWidget* chooser, const QStringList& expected) {
    // This name and the one in FilterBox are those Qt gives the parts of its own file dialog; a
    // desktop's native chooser would not have them.
    auto* view = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QStringList names;
    QElapsedTimer timer;
    timer.start();
    // Events run before the first read, so a filter just chosen can take effect. After 5 s the
    // last listing is returned as it stands, for the caller's comparison to show.
    do {
        QApplication::processEvents();
        QThread::msleep(10);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        // Sorted for the comparison, so expected must be sorted too.
        names.sort();
    } while (names != expected && timer.elapsed() < 5000);
    return names;
}

QComboBox* FilterBox(QWidget* chooser) {
    return chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

TEST_F(FileDialogTest, ProgramsFilterShowsExecutablesAndAChosenLinkStaysALink) {
    CFileDialog chooser(true, "", "", kFlags, kProgramsFilter, nullptr);
    chooser.SetTitle("ブラウザの選択");
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_EQ(windowCaption(w), "ブラウザの選択");
            EXPECT_EQ(items(FilterBox(w)), (QStringList{"ﾌﾟﾛｸﾞﾗﾑ(*.exe;*.com)", "すべて(*.*)"}));
            EXPECT_EQ(FilterBox(w)->currentIndex(), 0);
            const QStringList programs{"browser", "link"};
            EXPECT_EQ(ShownFiles(w, programs), programs);
            selectComboItem(FilterBox(w), 1);
            const QStringList all{"browser", "link", "notes.txt", "old.qvl"};
            EXPECT_EQ(ShownFiles(w, all), all);
            chooseFile(w, Path("link"));
        })
        .run([&] { EXPECT_EQ(chooser.DoModal(), IDOK); });
    // Were the link resolved, this would be the path of browser.
    EXPECT_EQ(chooser.GetPathName(), PathText("link"));
}

TEST_F(FileDialogTest, OpenStyleTakesOnlyAnExistingFileAndCancelGivesCancel) {
    CFileDialog chooser(true, "", "", kFlags, kProgramsFilter, nullptr);
    UiScript()
        .then([&](QWidget* w) {
            chooseFile(w, Path("missing"));
            EXPECT_TRUE(w->isVisible());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { EXPECT_EQ(chooser.DoModal(), IDCANCEL); });
    EXPECT_EQ(chooser.GetPathName(), CString());
}

TEST_F(FileDialogTest, SaveStyleAddsTheExtensionAndTakesNewAndExistingFilesWithoutAsking) {
    // The typed new gains .qvl; old.qvl has it already and must not gain a second one. That file
    // exists, yet no step answers an overwrite question.
    for (const auto& [typed, chosen] : {std::pair{"new", "new.qvl"}, {"old.qvl", "old.qvl"}}) {
        SCOPED_TRACE(typed);
        CFileDialog chooser(false, "qvl", "", kFlags, "ﾃﾞｰﾀﾌｧｲﾙ(*.qvl)|*.qvl||", nullptr);
        chooser.SetTitle("データファイル");
        UiScript()
            .then([&](QWidget* w) {
                EXPECT_EQ(items(FilterBox(w)), QStringList{"ﾃﾞｰﾀﾌｧｲﾙ(*.qvl)"});
                // Holds in the second round too: choosing new.qvl in the first gave a path but
                // created no file.
                EXPECT_EQ(ShownFiles(w, {"old.qvl"}), QStringList{"old.qvl"});
                chooseFile(w, QString::fromUtf8(typed));
            })
            .run([&] { EXPECT_EQ(chooser.DoModal(), IDOK); });
        EXPECT_EQ(chooser.GetPathName(), PathText(chosen));
    }
}

} // namespace

// What the window answers later starts with: a command-line import run while the window runs
// on its list hands its bookmarks to the window, which adds them as the job would have and
// answers with the counts.

#include "app/ImportMessages.h"
#include "app/LauncherDlg.h"
#include "instance/HandOverServer.h"
#include "res/Resource.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/driver/UiDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const Entries ENTRIES = {{"one", "http://one.example/"}, {"two", "http://two.example/"}};
const Entries ADDED = {{"one", "http://one.example/"},
                       {"two", "http://two.example/"},
                       {"New", "https://new.example/"}};
const char* const REPORT = "bookmarks.html: 1件のブックマークを追加しました。\n\n"
                           "1件は取り込みませんでした：\n"
                           "　同じＵＲＬが既にある：1件\n"
                           "　　「One again」\n";

// The list with ENTRIES and bookmarks.html, whose import gives ADDED and REPORT.
void WriteListAndSource(const TempCwd& cwd) {
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    writeFile(cwd.file("bookmarks.html"), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                          "<DT><A HREF=\"https://new.example/\">New</A>\n"
                                          "<DT><A HREF=\"http://one.example/\">One again</A>\n"
                                          "</DL>\n");
}

// `quivermark --import=bookmarks.html` in the folder, while this thread goes on running the
// window's events: the window answers the job here.
class Job {
public:
    explicit Job(const fs::path& folder) {
        m_process.setWorkingDirectory(QString::fromStdString(folder.string()));
        m_process.start(QM_PROGRAM, {"--import=bookmarks.html"});
    }
    // Still running after ms of the window's events.
    bool RunsAfter(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return m_process.state() != QProcess::NotRunning;
    }
    // The exit status once it ended, within 10 s; -1 when it did not.
    int Finish() {
        if (RunsAfter(10'000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitCode();
    }
    std::string Out() { return m_process.readAllStandardOutput().toStdString(); }
    std::string Err() { return m_process.readAllStandardError().toStdString(); }

private:
    QProcess m_process;
};

class JobHandOver : public testing::Test {
protected:
    void SetUp() override {
        WriteListAndSource(cwd);
        ASSERT_EQ(instance.Claim({}), CFolderClaim::CLAIMED);
        dlg = std::make_unique<CLauncherDlg>();
        dlg->m_pInstance = &instance;
    }

    TempCwd cwd;
    CSingleInstance instance;
    std::unique_ptr<CLauncherDlg> dlg; // once the list is there
};

// What the user was typing stays.
TEST_F(JobHandOver, AJobWhileTheWindowRunsAddsToItsListAndPrintsTheTruth) {
    UiScript()
        .then([&](QWidget* w) {
            typeText(control(w, IDC_TITLE_BOX), "zz");
            Job job(cwd.path());
            EXPECT_EQ(job.Finish(), 0) << job.Err();
            EXPECT_EQ(job.Out(), REPORT);
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(ADDED));
            EXPECT_EQ(textOf(control(w, IDC_COUNT)), "3");
            EXPECT_EQ(textOf(control(w, IDC_TITLE_BOX)), "zz");
            EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ADDED));
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg->DoModal(); });
}

// The dialog might save the list as it stood when it opened: the job's bookmarks wait for it
// to close, and the job says what it waits for.
TEST_F(JobHandOver, AJobWaitsWhileADialogIsOpen) {
    std::unique_ptr<Job> job;
    UiScript()
        .then([&](QWidget* w) {
            click(control(w, IDC_ADD));
            EXPECT_EQ(job->Finish(), 0);
            EXPECT_EQ(job->Out(), REPORT);
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), titlesOf(ADDED));
            EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ADDED));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* entryDlg) {
            job = std::make_unique<Job>(cwd.path());
            EXPECT_TRUE(job->RunsAfter(1000));
            EXPECT_EQ(job->Err(),
                      "quivermark: ウィンドウで開いているダイアログが閉じるのを待っています。\n");
            EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
            pressKey(entryDlg, Qt::Key_Escape);
        })
        .run([&] { dlg->DoModal(); });
}

// The window runs on another list than the job's: nothing is added anywhere.
TEST_F(JobHandOver, AJobForAListTheWindowNoLongerShowsIsRefused) {
    const std::string other = listFile({{"x", "http://x.example/"}});
    writeFile(cwd.file("other.qvl"), other);
    UiScript()
        .then([&](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            Job job(cwd.path());
            EXPECT_EQ(job.Finish(), 1);
            EXPECT_EQ(job.Out(), "");
            EXPECT_EQ(job.Err(), "quivermark: このフォルダーで動いている QUIVERMARK は、別のデータ"
                                 "ファイル「" +
                                     cwd.file("other.qvl").string() +
                                     "」を開いているため、取り込みませんでした。\n");
            EXPECT_EQ(items(control(w, IDC_TITLE_BOX)), QStringList{"x"});
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* settingsDlg) {
            click(control(settingsDlg, IDC_BROWSE_DATA_FILE));
            click(control(settingsDlg, IDOK));
        })
        .then([&](QWidget* chooser) {
            chooseFile(chooser, QString::fromStdString(cwd.file("other.qvl").string()));
        })
        .run([&] { dlg->DoModal(); });
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
    EXPECT_EQ(readFile(cwd.file("other.qvl")), other);
}

// Whoever sends them, the texts handed over are taken as a bookmark file's are: a bad byte
// becomes U+FFFD, and what would break the list's lines (NUL, a lone CR, a line feed) a blank.
TEST_F(JobHandOver, TextsHandedOverAreTakenAsABookmarkFilesAre) {
    const CBookmarks sent = {
        {std::string("NUL\0inside", 10), std::string("https://nul.example/\0x", 22)},
        {"lone\rCR", "https://cr.example/a\rb"},
        {"line\nfeed", "https://lf.example/"},
        {"bad\xff byte", "https://bad\x80.example/"},
    };
    const Entries stored = {
        {"one", "http://one.example/"},           {"two", "http://two.example/"},
        {"NUL inside", "https://nul.example/ x"}, {"lone CR", "https://cr.example/a b"},
        {"line feed", "https://lf.example/"},     {"bad\uFFFD byte", "https://bad\uFFFD.example/"},
    };
    std::optional<CHandOverMessage> reply;
    std::atomic<bool> bReplied = false;
    UiScript()
        .then([&](QWidget* w) {
            std::jthread sending([&] {
                CFolderClaim later = ClaimFolder(".", {});
                if (later.m_outcome == CFolderClaim::WINDOW &&
                    later.m_window.Send(ImportRequest(CFolderLock::IdentityOf("."), sent),
                                        CHandOverLink::kMessageMs))
                    reply = later.m_window.Receive(10'000);
                bReplied = true;
            });
            QElapsedTimer timer;
            timer.start();
            while (!bReplied && timer.elapsed() < 10'000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg->DoModal(); });
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], "imported");
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(stored));
}

// A million bookmarks handed over are chosen on a thread of their own under the progress,
// the window painting meanwhile; a cancel there refuses them all and leaves the list.
TEST_F(JobHandOver, ALongImportShowsItsProgressAndACancelRefusesIt) {
    CBookmarks bookmarks;
    for (int i = 0; i < 1'000'000; ++i) {
        const std::string n = std::to_string(i);
        bookmarks.push_back({"Bookmark " + n, "https://" + n + ".example/page"});
    }
    const CHandOverMessage request = ImportRequest(CFolderLock::IdentityOf("."), bookmarks);
    std::optional<CHandOverMessage> reply;
    std::jthread sending;
    QWidget* window = nullptr;
    UiScript()
        .then([&](QWidget* w) {
            window = w;
            sending = std::jthread([&] {
                CFolderClaim later = ClaimFolder(".", {});
                if (later.m_outcome == CFolderClaim::WINDOW &&
                    later.m_window.Send(request, CHandOverLink::kMessageMs))
                    reply = later.m_window.Receive(60'000);
            });
        })
        .thenOn("ブックマークの取り込み",
                [&](QWidget* progress) {
                    EXPECT_TRUE(repaints(window));
                    click(control(progress, IDCANCEL));
                })
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); })
        .run([&] { dlg->DoModal(); });
    sending.join();
    EXPECT_EQ(reply, RefusalReply("このフォルダーで動いている QUIVERMARK のウィンドウで、取り込みが"
                                  "キャンセルされました。"));
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ENTRIES));
}

// A window that takes the job's bookmarks and closes before it answers has let go of the
// folder: the job holds it itself and adds them there.
TEST(JobAlone, AJobWhoseWindowClosesUnansweredAddsItsBookmarksItself) {
    TempCwd cwd;
    WriteListAndSource(cwd);
    std::optional<CFolderLock> held(std::in_place, ".");
    ASSERT_TRUE(held->TryLock());
    std::atomic<bool> bHandedOver = false;
    CHandOverServer window(CHandOverServer::kWindow, [&](CHandOverMessage request, CHandOverLink) {
        bHandedOver = ImportedBookmarks(request).size() == 2;
        held.reset();
    });
    ASSERT_TRUE(window.Listen(*held));
    Job job(cwd.path());
    EXPECT_EQ(job.Finish(), 0) << job.Err();
    EXPECT_TRUE(bHandedOver);
    EXPECT_EQ(job.Out(), REPORT);
    EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(ADDED));
}

// A later start hands its desktop's activation token over with its call, for the window to come
// to the front with; one without a token calls it all the same.
TEST(LaterStarts, AStartHandsOverTheActivationTokenItWasGiven) {
    TempCwd cwd;
    writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
    CSingleInstance instance;
    ASSERT_EQ(instance.Claim({}), CFolderClaim::CLAIMED);
    std::vector<std::string> tokens;
    instance.OnCalled([&](const std::string& token) { tokens.push_back(token); });
    for (const char* token : {"token-of-the-start", ""}) {
        QProcess later;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_ACTIVATION_TOKEN", token);
        later.setProcessEnvironment(environment);
        later.setWorkingDirectory(QString::fromStdString(cwd.path().string()));
        later.start(QM_PROGRAM, {});
        // The start ends once the window has answered; its call comes to this thread after.
        QElapsedTimer timer;
        timer.start();
        while ((later.state() != QProcess::NotRunning || tokens.size() < (*token ? 1u : 2u)) &&
               timer.elapsed() < 10'000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_EQ(later.state(), QProcess::NotRunning);
        EXPECT_EQ(later.exitCode(), 0);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-of-the-start", ""}));
}

// The socket later starts call the folder on cannot be made (here a folder stands in its
// place): the window says so once, and runs on holding the folder.
TEST(LaterStarts, ASocketThatCannotBeMadeIsToldOnce) {
    TempCwd cwd;
    const CFolderLock folder(".");
    const std::string socket = folder.SocketPath();
    ASSERT_EQ(mkdir(socket.c_str(), 0700), 0);
    CSingleInstance instance;
    ASSERT_EQ(instance.Claim({}), CFolderClaim::CLAIMED);
    CLauncherDlg dlg;
    dlg.m_pInstance = &instance;
    UiScript()
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box), "このフォルダーの呼び出し用のソケットを作れません: "
                                        "システムのエラーが発生しました (Address already in use)。"
                                        "あとから起動した QUIVERMARK は、このウィンドウを呼び出せ"
                                        "ません。");
            answer(box, IDOK);
        })
        .then([&](QWidget* w) {
            EXPECT_FALSE(CFolderLock(".").TryLock());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    rmdir(socket.c_str());
}

} // namespace

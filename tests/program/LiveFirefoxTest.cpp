// The built program beside a running Firefox (headless, a profile of the test's own): a
// bookmark the user adds in the browser is found in the search list within a few seconds,
// and the browser never finds its database locked.

#include "ProgramFolder.h"
#include "StandInBrowser.h"
#include "XServer.h"
#include "tests/ListFile.h"

namespace {

using LiveFirefox = ProgramFolder;

TEST_F(LiveFirefox, ABookmarkAddedInTheRunningBrowserIsFoundAndTheBrowserNeverMeetsALock) {
    for (const char* program : {"Xvfb", "xdotool", "firefox-esr", "python3"}) {
        if (!haveProgram(program))
            GTEST_SKIP() << "needs " << program
                         << " (Debian packages xvfb, xdotool, firefox-esr, python3)";
    }
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const fs::path profile = m_home / ".mozilla/firefox/live.default";
    fs::create_directories(profile);
    writeFile(m_home / ".mozilla/firefox/profiles.ini",
              "[Profile0]\nName=default\nIsRelative=1\nPath=live.default\n");
    // Marionette on a port the browser chooses and writes into the profile.
    writeFile(profile / "user.js", "user_pref(\"marionette.port\", 0);\n");
    fs::create_directories(m_home / ".config/quivermark");
    writeFile(m_home / ".config/quivermark/quivermark.conf",
              "[Browsers]\nSearch1=" + profile.string() + "\n");
    useStandInBrowser(m_dir);
    writeFile(m_dir / "url.qvl", listFile({{"own notes", "https://own.example/"}}));

    const fs::path browserLog = m_runtime / "firefox.log";
    const pid_t browser = fork();
    if (browser == 0) {
        setenv("HOME", m_home.c_str(), 1);
        dup2(open(browserLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 1);
        dup2(1, 2);
        execlp("firefox-esr", "firefox-esr", "--headless", "--no-remote", "--marionette",
               "-remote-allow-system-access", "--profile", profile.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(browser, 0);
    m_pids.push_back(browser);
    const std::string addBookmark =
        std::string(QM_PROGRAM_TEST_DIR) + "/marionette_bookmark.py " + profile.string() + " ";
    // The browser is up, with its database, once it has stored a first bookmark.
    ASSERT_EQ(std::system((addBookmark + "'Before the window' https://before.example/").c_str()),
              0);

    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    ASSERT_EQ(
        std::system((addBookmark + "'Quokka live' \"https://live.example/?q='quoted'\"").c_str()),
        0);

    // Typed again until the search list shows a row for it: no other bookmark holds a "q",
    // so no list from before the last key can show.
    bool bFound = false;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !bFound && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
        x.xdotool("key ctrl+a BackSpace");
        x.xdotool("type quokka");
        bFound = !x.firstLine("xdotool search --onlyvisible --name '^検索結果$'").empty();
    }
    ASSERT_TRUE(bFound);
    x.xdotool("key Return");
    // As the browser keeps it: it writes the quotes escaped.
    EXPECT_EQ(browsedUrls(m_dir, 1),
              std::vector<std::string>{"https://live.example/?q=%27quoted%27"});

    // One more, while the window has copied the database again and again.
    EXPECT_EQ(std::system((addBookmark + "'Added last' https://last.example/").c_str()), 0);
    const std::string log = readFile(browserLog);
    EXPECT_EQ(log.find("locked"), std::string::npos) << log;
    EXPECT_EQ(log.find("NS_ERROR_STORAGE_BUSY"), std::string::npos) << log;
}

} // namespace

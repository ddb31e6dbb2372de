// Typing through a real input method (ibus with mozc, as an ordinary user) into the title box
// while the search list is open under it.

#include "ProgramFolder.h"
#include "StandInBrowser.h"
#include "XServer.h"
#include "tests/ListFile.h"

#include <csignal>
#include <vector>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InputMethod : public ProgramFolder {
protected:
    void TearDown() override {
        // The session is in the program's process group. ibus-daemon makes a group of its own,
        // for itself, its engine and mozc's server: left running, it holds the test's output
        // open and the test runner waits for it until the time limit.
        const std::string ibus = readFile(m_runtime / "ibus-daemon.pid");
        const pid_t groups[] = {m_group, ibus.empty() ? -1 : std::stoi(ibus)};
        for (const pid_t group : groups) {
            if (group > 0)
                kill(-group, SIGTERM);
        }
        if (m_group > 0)
            waitpid(m_group, nullptr, 0);
        std::this_thread::sleep_for(200ms);
        for (const pid_t group : groups) {
            if (group > 0)
                kill(-group, SIGKILL);
        }
        ProgramFolder::TearDown();
    }

    // The program in a D-Bus session of its own with ibus and mozc, as the user of uid.
    void startWithInputMethod(const XServer& x, const passwd* user) {
        const fs::path home = m_dir / "home";
        fs::create_directories(home / ".config" / "mozc");
        writeFile(home / ".config" / "mozc" / "ibus_config.textproto",
                  "engines {\n  name: \"mozc-jp\"\n  longname: \"Mozc\"\n  layout: \"default\"\n"
                  "  layout_variant: \"\"\n  layout_option: \"\"\n  rank: 80\n}\n"
                  "active_on_launch: True\n");
        for (const fs::path& owned :
             {m_dir, m_runtime, home, home / ".config", home / ".config" / "mozc",
              m_dir / "url.qvl", m_dir / "url.ini", m_dir / "calls"})
            ASSERT_EQ(chown(owned.c_str(), user->pw_uid, user->pw_gid), 0) << owned;
        const std::string script = std::string(QM_PROGRAM_TEST_DIR) + "/input-method-session.sh";
        std::vector<std::string> command;
        if (geteuid() == 0)
            command = {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                       "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
        for (const std::string& part :
             {std::string("env"), std::string("-i"), "HOME=" + home.string(),
              std::string("PATH=/usr/bin:/bin"), "DISPLAY=" + x.display(),
              "XDG_RUNTIME_DIR=" + m_runtime.string(), std::string("LC_ALL=C.UTF-8"),
              std::string("QT_QPA_PLATFORM=xcb"), std::string("QT_IM_MODULE=ibus"),
              std::string("NO_AT_BRIDGE=1"), std::string("dbus-run-session"), std::string("--"),
              script, std::string(QM_PROGRAM)})
            command.push_back(part);
        m_group = fork();
        if (m_group == 0) {
            setpgid(0, 0);
            std::vector<char*> argv;
            for (std::string& part : command)
                argv.push_back(part.data());
            argv.push_back(nullptr);
            if (chdir(m_dir.c_str()) == 0)
                execvp(argv[0], argv.data());
            _exit(127);
        }
    }

    // The program on list, with ibus and mozc, run as an ordinary user (root runs it as nobody),
    // its main window focused; skipped where they are missing.
    void startOn(const XServer& x, const std::string& list) {
        if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("ibus-daemon") ||
            !haveProgram("dbus-run-session") || !fs::exists("/usr/lib/ibus-mozc/ibus-engine-mozc"))
            GTEST_SKIP() << "needs Xvfb, xdotool, ibus, dbus and mozc (Debian packages xvfb, "
                            "xdotool, ibus, dbus-daemon and ibus-mozc)";
        const passwd* user = geteuid() == 0 ? getpwnam("nobody") : getpwuid(geteuid());
        if (!user || (geteuid() == 0 && !haveProgram("setpriv")))
            GTEST_SKIP() << "needs the user nobody and setpriv to run the input method as nobody";
        ASSERT_FALSE(x.display().empty());
        useStandInBrowser(m_dir);
        writeFile(m_dir / "url.qvl", kListFileHeader + "\r\n" + list);
        startWithInputMethod(x, user);
        // The session starts ibus and mozc first: slower than a start alone on a busy machine.
        for (auto until = std::chrono::steady_clock::now() + 30s;
             std::chrono::steady_clock::now() < until &&
             x.firstLine("xdotool search --onlyvisible --name '^QUIVERMARK$'").empty();
             std::this_thread::sleep_for(100ms)) {
        }
        ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    }

    static bool listShown(const XServer& x) { return !x.findWindow("--name '^検索結果$'").empty(); }

    pid_t m_group = -1;
};

// Composing "てんき" after "東京" while the list shows 東京's bookmarks: the composition ends as
// typed, "東京　天気", and the list then shows the one bookmark with both words, which Down
// highlights and Return opens. Had the list taken the keys, "tenki" read as romaji would find
// "東京の転機" too, on the second row; so would "てんき" left unconverted, which the dictionary
// reads as 転機 as well; and with the list closed the second Down picks the title box's own
// second item, "東京の転機" again.
TEST_F(InputMethod, ComposingWhileTheListIsOpenEndsAsTyped) {
    const XServer x;
    ASSERT_NO_FATAL_FAILURE(startOn(x, "【公式】天気予報 | 東京\r\nhttp://tenki.example/\r\n"
                                       "東京の転機\r\nhttp://turn.example/\r\n"
                                       "東京タワー\r\nhttp://tower.example/\r\n"));
    if (IsSkipped())
        return;
    x.xdotool("type toukyou");
    x.xdotool("key space Return"); // 東京, committed
    EXPECT_TRUE(listShown(x)) << "the list did not open";
    x.xdotool("key space"); // a blank between the words
    x.xdotool("type tenki");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(listShown(x)) << "the list closed while composing";
    x.xdotool("key space");
    std::this_thread::sleep_for(300ms);
    x.xdotool("key Return"); // 天気, committed
    std::this_thread::sleep_for(300ms);
    x.xdotool("key Down Down Return");

    EXPECT_EQ(browsedUrls(m_dir, 1), std::vector<std::string>{"http://tenki.example/"});
}

// "てんき" committed as it was composed, unconverted, is read as the words it is the reading
// of: the list shows 天気予報, which no title begins with, and Down then Return opens it.
TEST_F(InputMethod, HiraganaCommittedUnconvertedFindsItsWords) {
    const XServer x;
    ASSERT_NO_FATAL_FAILURE(startOn(x, "東京タワー\r\nhttp://tower.example/\r\n"
                                       "【公式】天気予報 | 東京\r\nhttp://tenki.example/\r\n"));
    if (IsSkipped())
        return;
    x.xdotool("type tenki");
    x.xdotool("key Return"); // てんき, committed unconverted
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until && !listShown(x);
         std::this_thread::sleep_for(50ms)) {
    }
    ASSERT_TRUE(listShown(x)) << "unconverted てんき found nothing";
    x.xdotool("key Down Return");

    EXPECT_EQ(browsedUrls(m_dir, 1), std::vector<std::string>{"http://tenki.example/"});
}

} // namespace

// Two copies of the program on one list file, under a real X server: neither loses what the
// other wrote.

#include "ProgramFolder.h"
#include "XServer.h"
#include "tests/ListFile.h"

#include <poll.h>
#include <sys/inotify.h>

namespace {

const std::string kHeader = listFile({});

class TwoCopies : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
        ASSERT_FALSE(x.display().empty());
    }

    pid_t startOnX(const fs::path& folder) {
        return start(folder, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    }

    // A main window takes the focus as it shows, at once or a little later: each copy on the
    // screen with its focus before the next one starts, so that none takes the focus from the
    // window being typed into.
    pid_t startShownOnX(const fs::path& folder) {
        const pid_t pid = startOnX(folder);
        const std::string window = x.findWindow("--pid " + std::to_string(pid));
        for (auto until = std::chrono::steady_clock::now() + 10s;
             !window.empty() && x.firstLine("xdotool getwindowfocus") != window &&
             std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(50ms);
        return pid;
    }

    // Quick add from the program's main window, its entry dialog left open.
    void typeQuickAdd(pid_t pid, const std::string& title, const std::string& url) {
        ASSERT_TRUE(x.focusWindow("QUIVERMARK", pid));
        x.xdotool("key alt+a");
        ASSERT_TRUE(x.focusWindow("追加・修正", pid));
        x.xdotool("type " + title);
        x.xdotool("key Tab");
        x.xdotool("type " + url);
    }

    // Puts bytes in place of the list as sync tools do, then waits until the window has read
    // them (opened and closed them without writing): it reads a changed list and refills its
    // title box in one handler on the window's thread, so keys sent after that find the new
    // list. False when it has not read them within 10 s.
    bool replaceUntilRead(const std::string& bytes) const {
        const fs::path incoming = m_dir / ".incoming";
        writeFile(incoming, bytes);
        const int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, incoming.c_str(), IN_CLOSE_NOWRITE);
        fs::rename(incoming, m_dir / "url.qvl");
        pollfd closed{watch, POLLIN, 0};
        const bool bRead = poll(&closed, 1, 10'000) == 1;
        close(watch);
        return bRead;
    }

    const XServer x;
};

// The second copy runs in a folder of its own, whose list is a link to the first one's: one
// program per folder, yet both on the same list.
TEST_F(TwoCopies, AQuickAddInEachWindowKeepsBothEntries) {
    const std::string alpha = "Alpha\r\nhttp://alpha.example/\r\n";
    writeFile(m_dir / "url.qvl", kHeader + alpha);
    const TempFolder otherFolder("qm-program-other");
    const fs::path& other = otherFolder.path();
    fs::create_symlink(m_dir / "url.qvl", other / "url.qvl");

    const pid_t first = startShownOnX(m_dir);
    const pid_t second = startShownOnX(other);
    // The first copy's entry dialog is open while the second copy adds and saves.
    typeQuickAdd(first, "FromFirst", "first.example");
    typeQuickAdd(second, "FromSecond", "second.example");
    x.xdotool("key Return");
    const std::string fromSecond = "FromSecond\r\nhttp://second.example/\r\n";
    ASSERT_EQ(waitForChange(m_dir / "url.qvl", kHeader + alpha), kHeader + fromSecond + alpha);

    ASSERT_TRUE(x.focusWindow("追加・修正", first));
    x.xdotool("key Return");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", kHeader + fromSecond + alpha),
              kHeader + "FromFirst\r\nhttp://first.example/\r\n" + fromSecond + alpha);
    EXPECT_TRUE(fs::is_symlink(other / "url.qvl"));
}

// Another program (here the test) renames a new list over the file while the window waits.
// Once the window has read it, type-ahead completes "Syn" from the new list, so quick add
// offers no title (it would offer "Syn" from the old one), and the entry joins the new list.
TEST_F(TwoCopies, AListReplacedWhileTheWindowWaitsShowsAndIsKept) {
    writeFile(m_dir / "url.qvl", listFile({{"Alpha", "http://alpha.example/"}}));
    const pid_t pid = startOnX(m_dir);
    ASSERT_TRUE(x.focusWindow("QUIVERMARK", pid));

    const std::string arrived = listFile({{"Synced", "http://synced.example/"}});
    ASSERT_TRUE(replaceUntilRead(arrived));
    x.xdotool("type Syn");
    typeQuickAdd(pid, "Mine", "mine.example");
    x.xdotool("key Return");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", arrived),
              listFile({{"Mine", "http://mine.example/"}, {"Synced", "http://synced.example/"}}));
}

// Clicks a point of a window given in its template's dialog units, scaled by the window's
// size over the template's.
struct Template {
    const char* caption;
    int cx;
    int cy;
};
const Template kMainWindow = {"QUIVERMARK", 299, 71};
const Template kListEditor = {"リスト編集", 227, 201};

void clickAt(const XServer& x, const Template& dialog, pid_t pid, double dluX, double dluY) {
    const std::string window =
        x.findWindow("--all --pid " + std::to_string(pid) + " --name '^" + dialog.caption + "$'");
    const std::string geometry = x.output("xdotool getwindowgeometry --shell " + window);
    const auto size = [&](const char* name) {
        return std::stod(geometry.substr(geometry.find(name) + std::strlen(name)));
    };
    const int px = static_cast<int>(dluX * size("WIDTH=") / dialog.cx);
    const int py = static_cast<int>(dluY * size("HEIGHT=") / dialog.cy);
    x.xdotool("mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " click 1");
}

// The list editor's 保存 after another program replaced the list: "いいえ" keeps what it
// wrote and shows it, "はい" writes the editor's list over it.
TEST_F(TwoCopies, TheListEditorAsksBeforeWritingOverAnotherProgramsChange) {
    const auto list = [](const char* a, const char* b) {
        return kHeader + a + "\r\nhttp://" + a + ".example/\r\n" + b + "\r\nhttp://" + b +
               ".example/\r\n";
    };
    writeFile(m_dir / "url.qvl", list("Alpha", "Beta"));
    const pid_t pid = startOnX(m_dir);
    ASSERT_TRUE(x.focusWindow("QUIVERMARK", pid));
    clickAt(x, kMainWindow, pid, 266, 42); // リスト編集(&E)
    ASSERT_TRUE(x.focusWindow("リスト編集", pid));

    const auto moveFirstDownThenReplace = [&](const std::string& arriving) {
        clickAt(x, kListEditor, pid, 20, 12);  // the first line
        clickAt(x, kListEditor, pid, 208, 14); // ↓
        replaceByRename(m_dir / "url.qvl", arriving);
        clickAt(x, kListEditor, pid, 195, 88); // 保存(&S)
    };
    moveFirstDownThenReplace(list("Gamma", "Delta"));
    ASSERT_TRUE(x.focusWindow("確認", pid));
    x.xdotool("key alt+n");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(readFile(m_dir / "url.qvl"), list("Gamma", "Delta"));

    // The editor now shows the other program's list: its first line goes down.
    moveFirstDownThenReplace(list("Epsilon", "Zeta"));
    ASSERT_TRUE(x.focusWindow("確認", pid));
    x.xdotool("key alt+y");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list("Epsilon", "Zeta")), list("Delta", "Gamma"));
}

} // namespace

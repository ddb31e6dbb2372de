// The built program under a real X server, driven by real key events: X11 key events reach
// the widgets by another path than test events do.

#include "ProgramFolder.h"
#include "StandInBrowser.h"
#include "XServer.h"
#include "tests/ListFile.h"

namespace {

using RealKeys = ProgramFolder;

// Alt+J with Jump disabled, and in quick add Alt+Q (no control has it) and Alt+A with
// "登録(&A)" disabled, each typed its letter into the focused field; with Shift held too, its
// capital.
TEST_F(RealKeys, AltLettersAreAccessKeysOnlyAndTypeNothing) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::string list = kListFileHeader + "\r\nAlpha\r\nhttp://alpha.example/\r\n";
    writeFile(m_dir / "url.qvl", list);
    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});

    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+j alt+shift+j");
    x.xdotool("type x");
    x.xdotool("key alt+a"); // quick add, offering "x" as the title
    ASSERT_TRUE(x.focusWindow("追加・修正"));
    x.xdotool("key End");
    x.xdotool("type T");
    x.xdotool("key alt+q alt+a alt+shift+q alt+shift+a Tab");
    x.xdotool("type x.example");
    x.xdotool("key Return");

    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list),
              kListFileHeader +
                  "\r\nxT\r\nhttp://x.example/\r\nAlpha\r\nhttp://alpha.example/\r\n");
}

// Alt+E opens the list editor; there Ctrl+Down moves the selected entry and Delete asks
// before it deletes; Alt+X ends the program.
TEST_F(RealKeys, TheListEditorsKeysAndTheExitKeyWorkFromTheKeyboard) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::string list = kListFileHeader + "\r\nA\r\nhttp://a.example/\r\nB\r\n"
                                               "http://b.example/\r\nC\r\nhttp://c.example/\r\n";
    writeFile(m_dir / "url.qvl", list);
    const pid_t pid = start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});

    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+e");
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key Down ctrl+Down Down Delete"); // A moves below B; then C is deleted
    ASSERT_TRUE(x.focusWindow("登録項目の削除確認"));
    x.xdotool("key Return");
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key Escape");
    ASSERT_TRUE(x.focusWindow("確認"));
    x.xdotool("key alt+y");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list),
              kListFileHeader + "\r\nB\r\nhttp://b.example/\r\nA\r\nhttp://a.example/\r\n");

    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+x");
    EXPECT_EQ(exitStatus(pid), 0);
}

// The home page icon shows no text but has a key: Alt+H opens the home page from the title box,
// typing nothing there.
TEST_F(RealKeys, AltHOpensTheHomePage) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    useStandInBrowser(m_dir);
    writeFile(m_dir / "url.qvl", kListFileHeader + "\r\nhome notes\r\nhttp://notes.example/\r\n"
                                                   "other\r\nhttp://other.example/\r\n");
    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+h");
    x.xdotool("type o"); // "other"; after a typed "h", "home notes"
    x.xdotool("key Return");
    EXPECT_EQ(browsedUrls(m_dir, 2),
              (std::vector<std::string>{"http://home/", "http://other.example/"}));
}

// In the list editor Shift+Down selects a second line, Delete asks once for both, Ctrl+Z
// brings them back selected, Ctrl+Y deletes them again, and Ctrl+Down moves the two together.
TEST_F(RealKeys, TheListEditorUndoesAndMovesSeveralLinesFromTheKeyboard) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    const std::string list = kListFileHeader + "\r\nA\r\nhttp://a.example/\r\nB\r\n"
                                               "http://b.example/\r\nC\r\nhttp://c.example/\r\n";
    writeFile(m_dir / "url.qvl", list);
    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});

    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));
    x.xdotool("key alt+e");
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key Down shift+Down Delete");
    ASSERT_TRUE(x.focusWindow("登録項目の削除確認"));
    x.xdotool("key Return");
    ASSERT_TRUE(x.focusWindow("リスト編集"));
    x.xdotool("key ctrl+z ctrl+y ctrl+z ctrl+Down Escape");
    ASSERT_TRUE(x.focusWindow("確認"));
    x.xdotool("key alt+y");
    EXPECT_EQ(waitForChange(m_dir / "url.qvl", list),
              kListFileHeader + "\r\nC\r\nhttp://c.example/\r\nA\r\nhttp://a.example/\r\nB\r\n"
                                "http://b.example/\r\n");
}

// The search list under the title box takes real key events and clicks, and never the focus:
// typing goes on into the box throughout. Down then Return opens the highlighted bookmark, a
// click opens the row's bookmark, Return straight after a text that no title begins with opens
// the first row, and only an Escape with the list closed ends the program.
TEST_F(RealKeys, SearchListTakesKeysAndClicksButNotTheFocus) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    useStandInBrowser(m_dir);
    writeFile(m_dir / "url.qvl",
              kListFileHeader + "\r\nabc\r\nhttp://abc.example/\r\nab\r\n"
                                "http://ab.example/\r\nlab notes\r\nhttp://lab.example/\r\n"
                                "GitHub - owner/project\r\nhttps://github.com/owner/project\r\n");
    const pid_t pid = start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));

    x.xdotool("type a");
    x.xdotool("type b"); // into the box, with the list open under "a": the title "ab"
    x.xdotool("key Down Return");
    ASSERT_EQ(browsedUrls(m_dir, 1), std::vector<std::string>{"http://abc.example/"});

    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("type ab");
    const std::string list = x.findWindow("--name '^検索結果$'");
    ASSERT_FALSE(list.empty());
    x.xdotool("mousemove --window " + list + " 20 8 click 1"); // the first row: "ab"
    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("type lab");
    x.xdotool("key Return");
    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("key --delay 0 g i t h u b Return"); // Return before the list has painted
    EXPECT_EQ(
        browsedUrls(m_dir, 4),
        (std::vector<std::string>{"http://abc.example/", "http://ab.example/",
                                  "http://lab.example/", "https://github.com/owner/project"}));

    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("type ab");
    x.xdotool("key Escape");
    EXPECT_TRUE(stillRunning(pid));
    x.xdotool("key Escape");
    EXPECT_EQ(exitStatus(pid), 0);
}

// What was opened before comes first under real keys too, so that Return opens it; Shift+Delete
// on its highlighted row forgets it.
TEST_F(RealKeys, OpenedBeforeComesFirstAndShiftDeleteForgetsIt) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
    const XServer x;
    ASSERT_FALSE(x.display().empty());
    useStandInBrowser(m_dir);
    writeFile(m_dir / "url.qvl", kListFileHeader + "\r\nGmail\r\nhttp://mail.example/\r\n"
                                                   "Garden\r\nhttp://garden.example/\r\n");
    start(m_dir, {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(x.focusWindow("QUIVERMARK"));

    x.xdotool("type gar");
    x.xdotool("key Return");
    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("type g");
    x.xdotool("key Return");
    x.xdotool("key ctrl+a BackSpace");
    x.xdotool("type g");
    x.xdotool("key shift+Delete Return");
    EXPECT_EQ(browsedUrls(m_dir, 3),
              (std::vector<std::string>{"http://garden.example/", "http://garden.example/",
                                        "http://mail.example/"}));
}

} // namespace

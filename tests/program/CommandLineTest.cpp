// The built program's options, each in a fresh folder that is also its home and data folder.

#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// run() hands this to its done() callback while it is still being filled, so a callback sees the
// text read so far and a status that is still empty. A test that expects a window or a message box
// therefore compares status with nullopt, and one that expects a finished job compares it with a
// number.
struct Outcome {
    std::optional<int> status; // none: still running when stopped
    std::string out, err;
};

// Each test gets a temporary root of its own, and run() starts the program in its cwd/ with m_env
// laid over the test's own environment. A test prepares files under m_root, changes m_env if it
// must, calls run(), then looks at the outcome and at files().
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        startFresh();
        // The runtime folder is made here and not in startFresh(), so it stays in place when a
        // test empties the others between its cases.
        fs::create_directory(m_root / "run");
        // The XDG base directory specification wants mode 0700 on the runtime folder, while
        // create_directory leaves the mode to the umask.
        fs::permissions(m_root / "run", fs::perms::owner_all);
        // HOME and XDG_DATA_HOME lead into the temporary root, which keeps the lists and browser
        // profiles of whoever runs the tests out of play. With XDG_CONFIG_HOME unset,
        // configuration is looked for in its default place, .config under that HOME, where
        // ImportExport puts a Chromium profile. The offscreen platform lets Qt open windows
        // without a display.
        m_env = {{"QT_QPA_PLATFORM", "offscreen"},
                 {"XDG_RUNTIME_DIR", (m_root / "run").string()},
                 {"HOME", (m_root / "home").string()},
                 {"XDG_CONFIG_HOME", std::nullopt},
                 {"XDG_DATA_HOME", (m_root / "data").string()}};
    }
    // Empty start, home and data folders.
    void startFresh() {
        // "data" and "abs" are removed but not made again, so a test can tell whether the program
        // made them. A file directly under m_root is left alone; the export round trip relies on
        // that to carry its file across a fresh start.
        for (const char* made : {"cwd", "home", "data", "abs"})
            fs::remove_all(m_root / made);
        fs::create_directories(m_root / "cwd");
        fs::create_directories(m_root / "home");
    }

    // Runs the program in cwd/ until it ends, or until done() holds or 10 s have passed.
    Outcome run(
        const std::vector<std::string>& args,
        const std::function<bool(const Outcome&)>& done = [](const Outcome&) { return false; }) {
        // One pipe for each stream lets the tests compare standard output and standard error
        // apart. What is lost is the order in which the program wrote to the two.
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return {};
        const pid_t pid = fork();
        if (pid == 0) {
            // Set in the child, between fork and exec, so the test process keeps its own
            // environment. A variable that m_env doesn't name is inherited, and one that maps to
            // nullopt is removed, which is not the same as being set to an empty value.
            for (const auto& [name, value] : m_env)
                value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
            dup2(out[1], 1);
            dup2(err[1], 2);
            // The first argument is the program's own path, by convention. execv takes pointers to
            // non-const characters but does not write through them, and the strings in args
            // outlive the call.
            std::vector<char*> argv{const_cast<char*>(QM_PROGRAM)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            // The change of folder comes before the exec, so relative names in the options, such
            // as --import=bookmarks.html, are resolved in cwd/.
            if (chdir((m_root / "cwd").c_str()) == 0)
                execv(QM_PROGRAM, argv.data());
            // Reached only when chdir or execv failed; a test then sees status 127, as a shell
            // gives for a command it can't find. _exit, unlike exit, runs no exit handlers and
            // flushes no output buffers copied from the test process.
            _exit(127);
        }
        // The parent has to give up its write ends: while one is open, read() never reports the
        // end of the stream, nOpen stays above 0 and each run would last until its deadline.
        close(out[1]);
        close(err[1]);
        Outcome outcome;
        pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* texts[] = {&outcome.out, &outcome.err};
        int nOpen = 2;
        // Ends when both streams are closed, when done() holds or after 10 s. done() is asked
        // before each poll, so it may look at the files as well as at the text, and should be
        // cheap enough to be called many times.
        for (auto until = std::chrono::steady_clock::now() + 10s;
             nOpen > 0 && !done(outcome) && std::chrono::steady_clock::now() < until;) {
            // The 50 ms limit brings the loop back to done() and the deadline even when the
            // program prints nothing, as a window that only writes its files does.
            poll(fds, 2, 50);
            for (int i = 0; i < 2; ++i) {
                // A closed pipe with nothing left in it may report POLLHUP without POLLIN. It
                // still has to be read, as the read that returns 0 is what marks the stream as
                // ended.
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char buffer[4096];
                // Takes at most 4096 bytes a turn; longer output waits in the pipe and makes the
                // next poll return at once.
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    texts[i]->append(buffer, n);
                else
                    fds[i].fd = -1, --nOpen;
            }
        }
        int status = 0;
        // A stream still open means that the loop stopped by done() or by the deadline. The
        // program is asked to end and is waited for, so none is left running into the next case,
        // and status stays empty however it ends. With both streams closed it is expected to end
        // by itself, and its status is kept.
        if (nOpen > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        } else {
            waitpid(pid, &status, 0);
            // An exit with 2 gives 2; an end by SIGSEGV, signal 11, gives 128 + 11 = 139, so a
            // crash can't pass for one of the program's own statuses 0, 1 and 2.
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        close(out[0]);
        close(err[0]);
        return outcome;
    }

    // Every file under the temporary root, relative to it, but for the runtime folder, where
    // a running program keeps its lock.
    std::vector<std::string> files() const {
        // The program may remove a file meanwhile (a save's temporary file): nothing here
        // looks at an entry again once it was listed.
        std::vector<std::string> found;
        // With an error_code, is_directory reports an entry that has vanished through the code
        // instead of throwing.
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            if (!entry.is_directory(error) &&
                !entry.path().string().starts_with((m_root / "run/").string()))
                found.push_back(entry.path().lexically_relative(m_root).string());
        // Directory iteration has no set order. Sorting lets the tests compare the result with a
        // plain list, which must then be written in sorted order too: "cwd/out.html" before
        // "data/quivermark/url.ini".
        std::sort(found.begin(), found.end());
        return found;
    }

    // Must stay declared before m_root, which is initialised from its path: members are
    // initialised in the order of their declaration.
    const TempFolder m_rootFolder{"qm-options"};
    const fs::path m_root = m_rootFolder.path();
    // The environment that the next run() applies; nullopt stands for a variable to unset. Tests
    // change it freely, as each has a fixture object of its own.
    std::map<std::string, std::optional<std::string>> m_env;
};

// Counts line ends, not pieces of text: "a\nb\n" gives 2 and "a\nb" gives 1. A message of one
// whole line therefore counts as 1.
int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// One command line that has to end by itself. env is laid over the fixture's environment for this
// case alone, and out and err are compared as beginnings, so that a case needn't spell out the
// whole help.
struct EndingCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> env;
    int status;
    const char* out;  // what standard output starts with
    const char* err;  // what standard error starts with
    bool bUsageOnErr; // the usage follows the message on standard error
};

TEST_F(CommandLine, EndsWithItsStatusBeforeTouchingAnyFile) {
    // The offscreen platform has to go along with both display variables: with it, Qt would start
    // without any display server.
    const std::map<std::string, std::optional<std::string>> noDisplay = {
        {"QT_QPA_PLATFORM", std::nullopt},
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt}};
    const EndingCase cases[] = {
        {"help", {"--help"}, {}, 0, "使い方: quivermark [オプション]\n", "", false},
        {"short help", {"-h"}, {}, 0, "使い方: quivermark [オプション]\n", "", false},
        {"help without a display", {"--help"}, noDisplay, 0, "使い方: quivermark", "", false},
        {"version", {"--version"}, {}, 0, "quivermark 1.0.0\n", "", false},
        // Standard output keeps only profiles, one a line, for a script to read.
        {"no browser profile",
         {"--list-profiles"},
         {{"XDG_CONFIG_HOME", std::nullopt}},
         0,
         "",
         "quivermark: Firefox と Chromium 系ブラウザのプロファイルは見つかりませんでした。\n",
         false},
        {"unknown option",
         {"--colour"},
         {},
         2,
         "",
         "quivermark: 不明なオプションです: --colour\n",
         true},
        {"short option", {"-x"}, {}, 2, "", "quivermark: 不明なオプションです: -x\n", true},
        {"short help with a value",
         {"-h=1"},
         {},
         2,
         "",
         "quivermark: 不明なオプションです: -h=1\n",
         true},
        {"argument", {"url.qvl"}, {}, 2, "", "quivermark: 引数は取りません: url.qvl\n", true},
        {"value on a flag",
         {"--version=2"},
         {},
         2,
         "",
         "quivermark: --version には値を付けられません。\n",
         true},
        {"empty folder",
         {"--data-dir="},
         {},
         2,
         "",
         "quivermark: --data-dir の値が空です。\n",
         true},
        {"a new list here and a folder",
         {"--here", "--data-dir"},
         {},
         2,
         "",
         "quivermark: --here と --data-dir は一緒に使えません。\n",
         true},
        {"wrong option after a good one",
         {"--data-dir", "--nope"},
         {},
         2,
         "",
         "quivermark: 不明なオプションです: --nope\n",
         true},
        {"separate value that is an option",
         {"--import", "--export=x"},
         {},
         2,
         "",
         "quivermark: --import の値がありません (「--export=x」はオプションです)。"
         "「--」で始まるファイル名は --import=--export=x のように書いてください。\n",
         true},
        {"home folder the shell did not expand",
         {"--data-dir=~/lists"},
         {},
         2,
         "",
         "quivermark: --data-dir "
         "の値「~/lists」の「~」は、ホームフォルダーに置き換えられていません。"
         "--data-dir=$HOME/lists のように書いてください。\n",
         true},
        {"control characters in an unknown option",
         {"--x\x1b[2J\n\u202E"},
         {},
         2,
         "",
         "quivermark: 不明なオプションです: --x\\x1B[2J\\n\\u202E\n",
         true},
        {"no display",
         {},
         noDisplay,
         1,
         "",
         "quivermark: グラフィカルな表示環境 (X11 または Wayland) が必要です。\n",
         false},
        {"no display with the data folder",
         {"--data-dir"},
         noDisplay,
         1,
         "",
         "quivermark: ",
         false},
        {"display that is not there",
         {},
         {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", ":97"}},
         1,
         "",
         "quivermark: グラフィカルな表示環境",
         false},
    };
    const auto base = m_env;
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's environment again; otherwise the display variables
        // removed for one case would stay removed for those after it.
        m_env = base;
        for (const auto& [name, value] : c.env)
            m_env[name] = value;
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.out.starts_with(c.out)) << outcome.out;
        EXPECT_TRUE(outcome.err.starts_with(c.err)) << outcome.err;
        // A wrong command line gets its message and then the usage. Another failure gets one line
        // and no more, so that a script's log stays short and nothing of the toolkit's own slips
        // in.
        if (c.bUsageOnErr) {
            EXPECT_NE(outcome.err.find("\n使い方: quivermark"), std::string::npos);
        } else if (c.status != 0) {
            EXPECT_EQ(lines(outcome.err), 1) << outcome.err;
        }
        EXPECT_EQ(files(), std::vector<std::string>{});
        // files() leaves folders out, so an empty data folder that the program made would show
        // only here.
        EXPECT_FALSE(fs::exists(m_root / "data"));
    }
}

// folder and created bound a chain of folders, all made by the program. For
// "home/.local/share/quivermark" with "home/.local" these are three: quivermark, share and .local.
// The home folder above them is the test's own and isn't checked.
struct FolderCase {
    const char* name;
    std::vector<std::string> args;
    bool bXdgDataHome;   // XDG_DATA_HOME set
    const char* folder;  // where both files go, under the temporary root
    const char* created; // the first folder the program made
};

TEST_F(CommandLine, DataDirKeepsBothFilesInItsFolderOnly) {
    const FolderCase cases[] = {
        {"data folder", {"--data-dir"}, true, "data/quivermark", "data"},
        {"data folder without XDG_DATA_HOME",
         {"--data-dir"},
         false,
         "home/.local/share/quivermark",
         "home/.local"},
        {"folder given", {"--data-dir=lists/mine"}, true, "cwd/lists/mine", "cwd/lists"},
        {"absolute folder", {"--data-dir=" + (m_root / "abs").string()}, true, "abs", "abs"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        // Unset, not empty, in the second case: the program then has to fall back on .local/share
        // under HOME, the default that the XDG specification gives.
        m_env["XDG_DATA_HOME"] =
            c.bXdgDataHome ? std::optional((m_root / "data").string()) : std::nullopt;
        const std::string in = std::string(c.folder) + "/";
        const std::vector<std::string> expected{in + "url.ini", in + "url.qvl"};
        // Stopped once both files stand there whole, with nothing else anywhere. (Stopping it
        // may cut short a save, whose temporary file the next start clears.)
        bool bWhole = false;
        // The callback assigns as well as compares, so bWhole keeps the last answer after run()
        // returns. That tells a run stopped because the files were there from one that ran into
        // the deadline, as both leave status empty.
        const Outcome outcome =
            run(c.args, [&](const Outcome&) { return bWhole = files() == expected; });
        EXPECT_EQ(outcome.status, std::nullopt) << outcome.err;
        EXPECT_TRUE(bWhole) << testing::PrintToString(files());
        const fs::path folder = m_root / c.folder;
        // Walks up from the folder to the first one the program made, checking each on the way:
        // "cwd/lists/mine" and then "cwd/lists". The break is what ends the loop, so created must
        // be folder itself or one of its parents.
        for (fs::path made = folder;; made = made.parent_path()) {
            struct stat st {};
            ASSERT_EQ(stat(made.c_str(), &st), 0);
            // The mask drops the file type and the special bits, leaving the permissions: they
            // must be the owner's alone, whatever the umask of the test run.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
            if (made == m_root / c.created)
                break;
        }
    }
}

// files is the complete list afterwards, in sorted order and including what the case made itself,
// so a stray file anywhere fails the case. A case that leaves holds as {} has a null first pointer
// there, and no content is checked.
struct ListCase {
    const char* name;
    std::map<std::string, std::string> made; // files made first, under the temporary root
    std::vector<std::string> args;
    std::vector<std::string> files;            // every file afterwards
    std::pair<const char*, const char*> holds; // a file and what it holds then
};

// Whether from the menu, a terminal or a script, a start without an option uses the one list
// in the data folder, unless the folder it starts in already holds the program's files.
TEST_F(CommandLine, EveryStartAndJobUsesTheDataFolderUnlessItsFolderHoldsTheFiles) {
    // A bookmark in the list file is two lines, its title and its URL, each ended by CR LF, after
    // the header.
    const std::string list = kListFileHeader + "\r\nKept\r\nhttp://kept.example/\r\n";
    const std::string settings = "[Browser]\r\n\r\n[HOME PAGE]\r\nhttps://example.com/\r\n";
    const std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><A HREF=\"https://html.example/\">From HTML</A>\n</DL>\n";
    const std::vector<std::string> inData = {"data/quivermark/url.ini", "data/quivermark/url.qvl"};
    const std::vector<std::string> inCwd = {"cwd/url.ini", "cwd/url.qvl"};
    // Either file alone is enough to make the starting folder the one in use: with only url.ini or
    // only url.qvl in cwd/, both are expected there afterwards and none under data/. An import's
    // source and an export's target stay relative to cwd/ even when the list itself is in the data
    // folder.
    const ListCase cases[] = {
        {"a folder without the files", {}, {}, inData, {"data/quivermark/url.qvl", ""}},
        {"a folder with a list", {{"cwd/url.qvl", list}}, {}, inCwd, {"cwd/url.qvl", "Kept"}},
        {"a folder with the settings alone", {{"cwd/url.ini", settings}}, {}, inCwd, {}},
        {"a new list here", {}, {"--here"}, inCwd, {}},
        {"an import typed in another folder",
         {{"cwd/bookmarks.html", html}},
         {"--import=bookmarks.html"},
         {"cwd/bookmarks.html", inData[0], inData[1]},
         {"data/quivermark/url.qvl", "From HTML\r\nhttps://html.example/"}},
        {"an export typed in another folder",
         {{"data/quivermark/url.qvl", list}},
         {"--export=out.html"},
         {"cwd/out.html", inData[0], inData[1]},
         {"cwd/out.html", "http://kept.example/"}},
        {"an import into a list here",
         {{"cwd/url.qvl", list}, {"cwd/bookmarks.html", html}},
         {"--import=bookmarks.html"},
         {"cwd/bookmarks.html", inCwd[0], inCwd[1]},
         {"cwd/url.qvl", "Kept\r\nhttp://kept.example/\r\nFrom HTML"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        for (const auto& [file, bytes] : c.made) {
            fs::create_directories((m_root / file).parent_path());
            // The temporary stream is destroyed at the end of the statement, which writes out and
            // closes the file before the program starts.
            std::ofstream(m_root / file, std::ios::binary) << bytes;
        }
        // An import or an export ends by itself, with status 0. A start with no option or with
        // --here opens a window, which never ends by itself and has to be stopped. For a job the
        // callback below stays false, so that it is never cut short.
        const bool bJob = !c.args.empty() && c.args[0] != "--here";
        // A window is stopped once the files stand there whole.
        const Outcome outcome =
            run(c.args, [&](const Outcome&) { return !bJob && files() == c.files; });
        EXPECT_EQ(outcome.status, bJob ? std::optional(0) : std::nullopt) << outcome.err;
        EXPECT_EQ(files(), c.files);
        if (c.holds.first) {
            std::ifstream in(m_root / c.holds.first, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            EXPECT_NE(bytes.find(c.holds.second), std::string::npos) << bytes;
        }
    }
}

// The help names the list that a start without options would use here.
TEST_F(CommandLine, HelpNamesTheListAStartHereUses) {
    // The line end after the path belongs to what is searched for, so a longer path that only
    // begins the same way doesn't match.
    const std::string line = "ここでオプションなしに起動すると使う一覧: ";
    EXPECT_NE(run({"--help"}).out.find(line + (m_root / "data/quivermark/url.qvl").string() + "\n"),
              std::string::npos);
    // Only the settings file is put here, yet the help has to name the url.qvl beside it: the two
    // files always share a folder.
    std::ofstream(m_root / "cwd/url.ini") << "";
    EXPECT_NE(run({"--help"}).out.find(line + (m_root / "cwd/url.qvl").string() + "\n"),
              std::string::npos);
    // Asking for help, even about the data folder's list, must not make that folder.
    EXPECT_FALSE(fs::exists(m_root / "data"));
}

// The desktop's language chooses the help's and the messages' language: English where it has a
// catalogue, Japanese for every other.
TEST_F(CommandLine, HelpAndMessagesAreInTheDesktopsLanguage) {
    struct Case {
        const char* language;
        const char* usage;
        const char* unknown;
    };
    // LANGUAGE is a list in order of preference, parted by colons. "de:en" has no German catalogue
    // to use and goes on to English, while "de" alone runs out of choices and ends at Japanese.
    const Case cases[] = {
        {"en", "Usage: quivermark [OPTION]...\n", "quivermark: Unknown option: --bogus\n"},
        {"de:en", "Usage: quivermark [OPTION]...\n", "quivermark: Unknown option: --bogus\n"},
        {"ja", "使い方: quivermark [オプション]\n", "quivermark: 不明なオプションです: --bogus\n"},
        {"de", "使い方: quivermark [オプション]\n", "quivermark: 不明なオプションです: --bogus\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        m_env["LANGUAGE"] = c.language;
        const Outcome help = run({"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with(c.usage)) << help.out;
        const Outcome wrong = run({"--bogus"});
        EXPECT_EQ(wrong.status, 2);
        // The usage has to follow the message directly, in the same language, so both are compared
        // as one text.
        EXPECT_TRUE(wrong.err.starts_with(std::string(c.unknown) + c.usage)) << wrong.err;
        // Japanese in UTF-8 consists of bytes from 0x80 up, so a single untranslated line in the
        // English help fails this. The parameter is unsigned char because a plain char may be
        // signed: such bytes would then be negative and pass as less than 0x80.
        if (std::string_view(c.usage).starts_with("Usage")) {
            EXPECT_TRUE(std::all_of(help.out.begin(), help.out.end(),
                                    [](unsigned char ch) { return ch < 0x80; }))
                << "English throughout: " << help.out;
        }
    }
}

TEST_F(CommandLine, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // A plain file stands where the path needs a folder, so "taken/list" can't be made by any
    // user, root included; taking away permissions would not stop root.
    std::ofstream(m_root / "cwd" / "taken") << "a file";
    const Outcome outcome = run({"--data-dir=taken/list"},
                                [](const Outcome& sofar) { return sofar.err.ends_with("\n"); });
    EXPECT_EQ(outcome.status, std::nullopt); // its message box waits for the user
    // The line alone: as the box shows, the offscreen platform may warn on the same stream.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1),
              "quivermark: フォルダー「taken/list」を作れません: "
              "パスの途中にフォルダーではないものがあります。\n");
    EXPECT_EQ(files(), std::vector<std::string>{"cwd/taken"});
}

// Everything under the temporary root but the runtime folder, folders included, with the
// owner and mode of each, links not followed.
std::vector<std::string> tree(const fs::path& root) {
    // Unlike files(), this shows folders and modes, so a folder made or a mode changed by the
    // program makes two listings differ. It doesn't look at the files' contents.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        // lstat describes a link itself and not its target, so the owner shown for "link" is the
        // one that the cases below give it.
        lstat(entry.path().c_str(), &st);
        const std::string name = entry.path().lexically_relative(root).string();
        if (name != "run" && !name.starts_with("run/"))
            found.push_back(name + " " + std::to_string(st.st_uid) + " " +
                            std::to_string(st.st_mode));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// make prepares the case inside cwd/, and folder is then given to --data-dir. refusal is only the
// middle of the expected message, the sentence that names the folder at fault.
struct DataDirCase {
    const char* name;
    std::function<void(const fs::path& cwd)> make;
    const char* folder;
    const char* refusal; // null: taken
};

// Another user who may replace what the folder holds could plant bookmarks and the browser
// that Jump starts: such a folder is refused before anything is made or written there.
TEST_F(CommandLine, DataDirRefusesAFolderAnotherUserCouldChange) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link or a folder to another user takes root";
    constexpr uid_t kNobody = 65534;
    // The folder "f" with mode, owner and group; root's, as the test runs, by default.
    const auto folder = [](fs::perms mode, uid_t owner = 0, gid_t group = 0) {
        // Returns a function for the table, run later on a fresh cwd/. It captures by copy, as the
        // parameters of the outer function are gone by then. The mode is set in a step of its own
        // because create_directory leaves it to the umask.
        return [=](const fs::path& cwd) {
            fs::create_directory(cwd / "f");
            fs::permissions(cwd / "f", mode);
            chown((cwd / "f").c_str(), owner, group);
        };
    };
    // The folder "f" of mode 0755 with the ACL entries added.
    const auto withAcl = [folder](const char* entries) {
        // Adding an entry without a mask makes setfacl work the mask out again to cover it, so
        // "u:nobody:rwx" really lets nobody write. With "m::r-x" given as well, the entry's rwx is
        // cut down to r-x, and the folder has to be taken.
        return [=](const fs::path& cwd) {
            folder(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                   fs::perms::others_read | fs::perms::others_exec)(cwd);
            const std::string command =
                "setfacl -m " + std::string(entries) + " " + (cwd / "f").string();
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        };
    };
    // "link" to the folder "ours", owned by owner.
    const auto link = [](uid_t owner) {
        // lchown changes the link itself; chown would follow it and give away "ours", which has to
        // stay our own for the case to be about the link.
        return [owner](const fs::path& cwd) {
            fs::create_directory(cwd / "ours");
            fs::create_directory_symlink("ours", cwd / "link");
            lchown((cwd / "link").c_str(), owner, owner);
        };
    };
    // These are modes 0777, 0770 and 01777. In a folder with the sticky bit, users may add entries
    // but can't rename or remove those of others, which is why 01777 is taken while 0777 is
    // refused.
    const fs::perms shared = fs::perms::all;
    const fs::perms ownerAndGroup = fs::perms::owner_all | fs::perms::group_all;
    const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
    // Each folder and link on the way counts, not just the last one: "link/list" and "f/list" are
    // refused because of "link" and "f", and the message names that part. Group write is judged by
    // which group it is: mode 0770 is taken with the owner's own group and refused with another.
    const DataDirCase cases[] = {
        {"another user's link to our folder", link(kNobody), "link",
         "「link」はほかのユーザーのシンボリックリンクです。"},
        {"another user's link on the way", link(kNobody), "link/list",
         "「link」はほかのユーザーのシンボリックリンクです。"},
        {"another user's folder", folder(fs::perms::owner_all, kNobody, kNobody), "f",
         "「f」はほかのユーザーのフォルダーです。"},
        {"a folder others may write to", folder(shared), "f",
         "「f」はほかのユーザーも書き込めるフォルダーです。"},
        {"a folder another group may write to", folder(ownerAndGroup, 0, kNobody), "f",
         "「f」はほかのユーザーも書き込めるフォルダーです。"},
        {"a folder its owner's own group may write to", folder(ownerAndGroup), "f", nullptr},
        {"a folder its ACL lets another user write to", withAcl("u:nobody:rwx"), "f",
         "「f」はほかのユーザーも書き込めるフォルダーです。"},
        {"a folder its ACL lets another group write to", withAcl("g:nogroup:rwx"), "f",
         "「f」はほかのユーザーも書き込めるフォルダーです。"},
        {"a folder whose ACL's mask keeps another user from writing",
         withAcl("u:nobody:rwx,m::r-x"), "f", nullptr},
        {"in a folder others may write to", folder(shared), "f/list",
         "「f」はほかのユーザーも書き込めるフォルダーです。"},
        {"a sticky folder of our own", folder(sticky), "f", nullptr},
        {"in a sticky folder", folder(sticky), "f/list", nullptr},
        {"our own link", link(0), "link/list", nullptr},
    };
    int refused = 0;
    int taken = 0;
    int nSafe = 0;
    for (const DataDirCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        c.make(m_root / "cwd");
        // Listed after make, so that the comparison below covers only what the program does.
        const std::vector<std::string> before = tree(m_root);
        // The export makes this a job that ends by itself, giving a status to check; with
        // --data-dir alone a window would open.
        const Outcome outcome = run({std::string("--data-dir=") + c.folder, "--export=out.html"});
        if (!c.refusal) {
            ++nSafe;
            // The export goes where it was typed, the list stays in the folder.
            const bool bTaken = outcome.status == 0 && fs::exists(m_root / "cwd/out.html") &&
                                fs::exists(m_root / "cwd" / c.folder / "url.qvl");
            taken += bTaken;
            EXPECT_TRUE(bTaken) << outcome.err;
            fs::remove(m_root / "cwd/out.html");
            continue;
        }
        // The bool adds 1 only if the status and the untouched tree both hold; this feeds the
        // figure printed at the end. The checks after it tell which of the two failed.
        refused += outcome.status == 1 && tree(m_root) == before;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, std::string("quivermark: フォルダー「") + c.folder +
                                   "」は使いません: " + c.refusal +
                                   "ほかのユーザーが中のファイルを置き換えられるためです。\n");
        EXPECT_EQ(tree(m_root), before);
    }
    // The number of refusals to expect is derived from the table: 13 cases less the 5 without a
    // refusal leave 8.
    std::printf("figure: --data-dir into folders another user could change (their link on the "
                "way or to it, their folder, a folder they may write to by its mode or its ACL): "
                "%d of %zu refused, nothing made or written; %d of %d safe ones (sticky, the "
                "owner's group, an ACL entry outside the mask) taken\n",
                refused, std::size(cases) - nSafe, taken, nSafe);
}

// The lock of the folder as the program names it in the runtime folder.
fs::path lockOf(const fs::path& runtime, const fs::path& folder) {
    // The name comes from the folder's device and inode, so every path that leads to the same
    // folder gives the same lock. Device 2049 and inode 1234 give "801-4d2.lock". The folder has
    // to exist already, as stat supplies both numbers.
    struct stat status {};
    stat(folder.c_str(), &status);
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx.lock",
                  static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return runtime / "quivermark" / name;
}

// Another program holds the folder but nothing answers for it (hung, or out of reach): the
// start says so instead of waiting silently or starting beside it.
TEST_F(CommandLine, AStartThatFindsItsFolderHeldAndNobodyAnsweringSaysSo) {
    // The lock's folder is needed before the first start, since O_CREAT makes the file but not the
    // folders above it.
    fs::create_directory(m_root / "run/quivermark");
    // The test plays the other program: it holds the lock but answers nobody. O_CLOEXEC keeps the
    // descriptor from passing into the program that run() starts, so the lock belongs to the test
    // alone.
    const int lock =
        open(lockOf(m_root / "run", m_root / "cwd").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const Outcome outcome = run(
        {"--here"}, [](const Outcome& sofar) { return sofar.err.find("\n") != std::string::npos; });
    close(lock);
    EXPECT_EQ(outcome.status, std::nullopt); // its message box waits for the user
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1),
              "quivermark: フォルダー「" + (m_root / "cwd").string() +
                  "」は別の QUIVERMARK が使っていますが、そのプログラムから応答がありません。"
                  "そのプログラムを終了してから、もう一度実行してください。\n");
    EXPECT_EQ(files(), std::vector<std::string>{});
}

// Bookmarks in and out from the command line, as scripts do it: no display is needed.
class ImportExport : public CommandLine {
protected:
    // The base SetUp has to come first: it makes the folders written to here and fills the m_env
    // that is changed next.
    void SetUp() override {
        CommandLine::SetUp();
        // The offscreen platform goes as well, so a job that tried to open a window would fail
        // here.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            m_env[name] = std::nullopt;
        std::ofstream(m_root / "cwd/url.qvl", std::ios::binary)
            << kListFileHeader + "\r\nKept\r\nhttp://kept.example/\r\n";
        // One bookmark is new, with an entity in its title to decode. The other has a URL that the
        // list already holds under a different title, so each import of this file adds one and
        // turns one away.
        std::ofstream(m_root / "cwd/bookmarks.html", std::ios::binary)
            << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
               "<DT><A HREF=\"https://html.example/\">From HTML &amp; more</A>\n"
               "<DT><A HREF=\"http://kept.example/\">Kept again</A>\n</DL>\n";
        // The default place of a Chromium profile under HOME, which the program searches because
        // XDG_CONFIG_HOME is unset.
        fs::create_directories(m_root / "home/.config/chromium/Default");
        std::ofstream(m_root / "home/.config/chromium/Default/Bookmarks", std::ios::binary)
            << R"({"roots": {"bookmark_bar": {"children": [{"name": "From Chromium",)"
               R"( "type": "url", "url": "https://chromium.example/"}], "type": "folder"},)"
               R"( "other": {"children": [], "type": "folder"}}, "version": 1})";
    }
    std::string list() const { return readFile(m_root / "cwd/url.qvl"); }
};

TEST_F(ImportExport, ImportsFilesAndProfilesIntoTheListThenExportsItWithoutADisplay) {
    const std::string profile = (m_root / "home/.config/chromium/Default").string();
    const Outcome listed = run({"--list-profiles"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Chromium (Default)\t" + profile + "\n");

    // Gives --import its value in both forms, after "=" and as the next word. The sources are
    // taken in order and the export comes last, so it writes 1 kept + 1 from the file + 1 from the
    // profile = 3 bookmarks.
    const Outcome outcome =
        run({"--import=bookmarks.html", "--import", profile, "--export=out.html"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "bookmarks.html: 1件のブックマークを追加しました。\n\n"
                           "1件は取り込みませんでした：\n"
                           "　同じＵＲＬが既にある：1件\n"
                           "　　「Kept again」\n" +
                               profile +
                               ": 1件のブックマークを追加しました。\n"
                               "out.html: 3件のブックマークを書き出しました。\n");
    const std::string expected = kListFileHeader + "\r\nKept\r\nhttp://kept.example/\r\n"
                                                   "From HTML & more\r\nhttps://html.example/\r\n"
                                                   "From Chromium\r\nhttps://chromium.example/\r\n";
    EXPECT_EQ(list(), expected);

    // What was exported comes back the same into an empty list.
    fs::rename(m_root / "cwd/out.html", m_root / "out.html");
    // The exported file was first moved up out of cwd/, which this empties.
    startFresh();
    const Outcome back = run({"--data-dir=back", "--import=" + (m_root / "out.html").string()});
    EXPECT_EQ(back.status, 0) << back.err;
    // Equal bytes show that the order, the titles and the URLs survive the trip, including the "&"
    // that has to be escaped in HTML and decoded again.
    EXPECT_EQ(readFile(m_root / "cwd/back/url.qvl"), expected);
}

// A browser's repeated titles come in under their hosts, and the job names them.
TEST_F(ImportExport, AnImportKeepsRepeatedTitlesUnderTheirHostsAndNamesThem) {
    std::ofstream(m_root / "cwd/repeated.html", std::ios::binary)
        << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
           "<DT><A HREF=\"https://other.example/login\">Kept</A>\n"
           "<DT><A HREF=\"https://other.example/home\">Kept</A>\n"
           "<DT><A HREF=\"http://kept.example/\">Kept</A>\n</DL>\n";
    const Outcome outcome = run({"--import=repeated.html"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "repeated.html: 2件のブックマークを追加しました。\n\n"
              "2件は、同じタイトルでＵＲＬの違うブックマークがあるため、タイトルを変えて"
              "追加しました：\n"
              "　「Kept」→「Kept (other.example)」\n"
              "　「Kept」→「Kept (other.example) 2」\n\n"
              "1件は取り込みませんでした：\n"
              "　同じＵＲＬが既にある：1件\n"
              "　　「Kept」\n");
    EXPECT_EQ(list(), kListFileHeader + "\r\nKept\r\nhttp://kept.example/\r\n"
                                        "Kept (other.example)\r\nhttps://other.example/login\r\n"
                                        "Kept (other.example) 2\r\nhttps://other.example/home\r\n");
}

// Not even under another name: the export is refused before any import is saved.
const char* const kImported = "bookmarks.html: 1件のブックマークを追加しました。\n\n"
                              "1件は取り込みませんでした：\n"
                              "　同じＵＲＬが既にある：1件\n"
                              "　　「Kept again」\n";

// Anyone who may read the folder may flock it: that holds nothing of the program's.
TEST_F(ImportExport, AnotherUsersLockOnTheFolderStopsNoImport) {
    if (geteuid() != 0)
        GTEST_SKIP() << "running a program as another user takes root";
    // The other user has to pass through the root and open cwd/ for reading to lock it, hence mode
    // 0755 on both.
    for (const fs::path& open : {m_root, m_root / "cwd"})
        fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const std::string folder = (m_root / "cwd").string();
    const pid_t holder = fork();
    if (holder == 0) {
        // Makes the child the leader of a new process group, which flock and the sleep it starts
        // then belong to.
        setpgid(0, 0); // flock's sleep goes with it
        execlp("setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "flock",
               folder.c_str(), "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The test opens the folder for itself, since flock locks conflict between separate openings.
    // It uses this one only to find out whether the other process has its lock yet.
    const int ours = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool bHeld = false;
    for (auto until = std::chrono::steady_clock::now() + 5s;
         !bHeld && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
        // A refusal means that the other process holds the lock. If the attempt succeeds, the lock
        // is given back at once, as the test would otherwise keep the holder from getting it.
        bHeld = flock(ours, LOCK_EX | LOCK_NB) != 0;
        if (!bHeld)
            flock(ours, LOCK_UN);
    }
    close(ours);
    if (bHeld) {
        const Outcome outcome = run({"--import=bookmarks.html"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, kImported);
    }
    // The negative number addresses the whole group, so sleep ends along with flock instead of
    // living on for up to 30 s. waitpid then collects the child.
    kill(-holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    // Comes after the clean-up because GTEST_SKIP returns from the test.
    if (!bHeld)
        GTEST_SKIP() << "setpriv or flock cannot run as nobody here";
}

// Without XDG_RUNTIME_DIR, the lock goes to a folder of the user's own in $TMPDIR, and the
// job says so; one that another user made there first is refused, never taken or passed by.
TEST_F(ImportExport, WithoutARuntimeFolderAJobSaysWhereItsLockGoes) {
    if (fs::exists("/run/user/" + std::to_string(geteuid())))
        GTEST_SKIP() << "the system's runtime folder for the user takes the lock here";
    m_env["XDG_RUNTIME_DIR"] = std::nullopt;
    m_env["TMPDIR"] = (m_root / "tmp").string();
    fs::create_directory(m_root / "tmp");
    // The folder carries the user's number: quivermark-0 for root, quivermark-1000 for user 1000.
    // Users who share one TMPDIR thus don't meet in the same folder.
    const fs::path own = m_root / "tmp" / ("quivermark-" + std::to_string(geteuid()));
    const std::string notice = "quivermark: XDG_RUNTIME_DIR が設定されていないため、"
                               "フォルダーのロックを「" +
                               own.string() + "」に置きます。\n";
    const Outcome outcome = run({"--import=bookmarks.html"});
    EXPECT_EQ(outcome.status, 0);
    // Compared whole: the notice is the only thing on standard error, and standard output stays
    // the same as with a runtime folder, so a script that reads it isn't disturbed.
    EXPECT_EQ(outcome.err, notice);
    EXPECT_EQ(outcome.out, kImported);
    EXPECT_TRUE(fs::is_directory(own));

    // The rest gives a folder to another user, which takes root; the checks above still count for
    // everyone else.
    if (geteuid() != 0)
        return;
    fs::remove_all(own);
    fs::create_directory(own);
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    const std::string before = list();
    const Outcome refused = run({"--import=bookmarks.html"});
    EXPECT_EQ(refused.status, 1);
    // The notice still comes first, as the place is announced before it is found unusable.
    EXPECT_EQ(refused.err, notice + "quivermark: フォルダーのロックを置けません。フォルダー「" +
                               own.string() + "」は使いません: 「" + own.string() +
                               "」はほかのユーザーのフォルダーです。ほかのユーザーが中の"
                               "ファイルを置き換えられるためです。XDG_RUNTIME_DIR に、自分だけが"
                               "使えるフォルダーを指定してください。\n");
    EXPECT_EQ(list(), before);
}

TEST_F(ImportExport, ExportOntoTheListOrTheSettingsEndsWithStatusOneAndWritesNothing) {
    const fs::path cwd = m_root / "cwd";
    std::ofstream(cwd / "url.ini", std::ios::binary)
        << "[Browser]\r\n\r\n[HOME PAGE]\r\nhttps://example.com/\r\n";
    // (A hard link to either file fails the job as it loads them.)
    fs::create_symlink("url.ini", cwd / "settings.html");
    // "sub/../url.qvl" can only be resolved if sub exists.
    fs::create_directory(cwd / "sub");
    // The first three lead to the list and the last two to the settings, so comparing the names as
    // text would not be enough to recognise them.
    const std::vector<std::string> targets = {"url.qvl", (cwd / "url.qvl").string(),
                                              "sub/../url.qvl", "./url.ini", "settings.html"};
    const std::string listBefore = list();
    const std::string settings = readFile(cwd / "url.ini");
    int refused = 0;
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // The import comes first on the command line and would add a bookmark by itself. Empty
        // output and an unchanged list show that the export's target is checked before any import
        // is carried out.
        const Outcome outcome = run({"--import=bookmarks.html", "--export=" + target});
        refused +=
            outcome.status == 1 && list() == listBefore && readFile(cwd / "url.ini") == settings;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("QUIVERMARK が使っているファイル"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(list(), listBefore);
        EXPECT_EQ(readFile(cwd / "url.ini"), settings);
    }
    std::printf("figure: --export onto the list or the settings under %zu names (as given, "
                "absolute, through .., a link): %d of %zu refused with status 1, 0 bytes "
                "changed, nothing imported\n",
                targets.size(), refused, targets.size());
}

// One profile a line, its name and folder apart by a tab: what a profile's maker put in its
// name cannot start a line, add a field or send the terminal a command.
TEST_F(ImportExport, ListedProfilesHaveTheirControlCharactersEscaped) {
    // In this raw string the escapes are JSON's: the name holds a real tab, an escape character
    // and a line feed, and ends in a backslash followed by n.
    std::ofstream(m_root / "home/.config/chromium/Local State", std::ios::binary)
        << R"({"profile": {"info_cache": {"Default": {"name": "Tab\there\u001b[2J\nnext\\n"}}}})";
    const Outcome listed = run({"--list-profiles"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The backslash from the name is doubled, so the text \\n can't be taken for an escaped line
    // feed. The one real tab left in the line is the separator before the folder.
    EXPECT_EQ(listed.out, "Chromium (Tab\\there\\x1B[2J\\nnext\\\\n)\t" +
                              (m_root / "home/.config/chromium/Default").string() + "\n");
}

TEST_F(ImportExport, ASourceThatCannotBeReadEndsWithStatusOneAndTheListUnchanged) {
    const std::string before = list();
    // A name that could forge a line or clear the terminal is shown escaped.
    const std::pair<std::string, std::string> sources[] = {
        {"missing.html", "missing.html"},
        {".", "./Bookmarks"},
        {"no\x1b[2J\nsuch.html", "no\\x1B[2J\\nsuch.html"}};
    // "." is a folder and is taken as a profile, so the message names the Bookmarks file missed
    // inside it.
    for (const auto& [source, shown] : sources) {
        const Outcome outcome = run({"--import=" + source});
        EXPECT_EQ(outcome.status, 1) << shown;
        EXPECT_TRUE(outcome.err.starts_with("quivermark: ブックマーク（" + shown + "）"))
            << outcome.err;
        EXPECT_EQ(list(), before);
    }
    // An export can fail as well: the folder for its file doesn't exist.
    const Outcome outcome = run({"--export=missing/out.html"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.starts_with("quivermark: ")) << outcome.err;
}

// make receives the temporary root, not cwd/ as in DataDirCase, because some cases put their file
// under home/.
struct SourceCase {
    const char* name;
    std::function<void(const fs::path& root)> make;
    std::vector<std::string> args;
    const char* reason; // in the message on standard error
};

// Each used to hang the import or the profiles' search, or fill the memory, or report
// success for a file that holds no bookmarks.
TEST_F(ImportExport, PipesDevicesFoldersAndOtherFilesEndWithStatusOneAndTheListUnchanged) {
    // The table keeps pointers into this string, so it has to live, unchanged, for as long as the
    // cases do.
    const std::string notRegular = "通常のファイルではない";
    const fs::path chromium = m_root / "home/.config/chromium";
    // Opening a pipe that nobody writes to blocks an ordinary reader, and /dev/zero never comes to
    // an end. A program stuck on either would be stopped by run() after 10 s with an empty status,
    // which fails the check for 1.
    const SourceCase cases[] = {
        {"pipe as a bookmark file",
         [](const fs::path& root) { mkfifo((root / "cwd/fifo.html").c_str(), 0600); },
         {"--import=fifo.html"},
         notRegular.c_str()},
        {"device", [](const fs::path&) {}, {"--import=/dev/zero"}, notRegular.c_str()},
        {"pipe as a Chromium profile's Bookmarks",
         [](const fs::path& root) {
             fs::create_directories(root / "cwd/Work");
             mkfifo((root / "cwd/Work/Bookmarks").c_str(), 0600);
         },
         {"--import=Work"},
         notRegular.c_str()},
        {"folder as a Firefox profile's places.sqlite",
         [](const fs::path& root) { fs::create_directories(root / "cwd/ff/places.sqlite"); },
         {"--import=ff"},
         notRegular.c_str()},
        {"pipe as profiles.ini",
         [](const fs::path& root) {
             fs::create_directories(root / "home/.mozilla/firefox");
             mkfifo((root / "home/.mozilla/firefox/profiles.ini").c_str(), 0600);
         },
         {"--list-profiles"},
         notRegular.c_str()},
        {"pipe as Local State",
         [&](const fs::path&) { mkfifo((chromium / "Local State").c_str(), 0600); },
         {"--list-profiles"},
         notRegular.c_str()},
        {"a system file",
         [](const fs::path&) {},
         {"--import=/etc/passwd"},
         "ブックマークのファイルではありません。"},
    };
    const std::string before = list();
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(m_root);
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(outcome.err.starts_with("quivermark: ")) << outcome.err;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        // A file that can't be read costs a search its status but not its results, so a script
        // still gets the other profiles. An import has nothing to report and prints nothing there.
        if (c.args[0] == "--list-profiles") // the profiles it could read are listed still
            EXPECT_EQ(outcome.out, "Chromium (Default)\t" + (chromium / "Default").string() + "\n");
        else
            EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(list(), before);
        std::error_code error;
        // Both pipes lie where each later search for profiles would find them, so they are removed
        // to let every case fail for its own reason only. Most cases made neither; removing a file
        // that isn't there is no error.
        fs::remove(chromium / "Local State", error);
        fs::remove(m_root / "home/.mozilla/firefox/profiles.ini", error);
    }
}

} // namespace

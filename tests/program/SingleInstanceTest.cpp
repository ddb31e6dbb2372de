// One program per folder: a later start hands over to the first and ends.

#include "ProgramFolder.h"
#include "XServer.h"

#include <functional>
#include <iostream>

#include <algorithm>
#include <cstdio>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using SingleInstance = ProgramFolder;
using Env = std::map<std::string, std::optional<std::string>>;

// Every name in the folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename()] = {readFile(entry.path()), entry.last_write_time()};
    return files;
}

// The first program's environment, and the second's way to the same folder.
struct TwoStarts {
    Env first;
    fs::path secondFolder; // empty: the test's folder
    Env second;
};

// Without XDG_RUNTIME_DIR, both meet in a folder of the user's own in $TMPDIR, whatever
// another user made there for the window system ($TMPDIR/runtime-<user>, which Qt then
// refuses).
TEST_F(SingleInstance, ALaterStartHandsOverWhicheverWayItReachesTheFolder) {
    const fs::path tmp = m_runtime / "tmp";
    fs::create_directory(tmp);
    const Env noRuntime = {{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", tmp.string()}};
    const fs::path mounted = m_runtime / "mounted";
    struct Unmount {
        const fs::path& path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mounted};
    const std::pair<const char*, std::function<std::optional<TwoStarts>()>> cases[] = {
        {"through a symbolic link",
         [&] {
             fs::create_directory_symlink(m_dir, m_runtime / "link");
             return TwoStarts{{}, m_runtime / "link", {}};
         }},
        {"both without XDG_RUNTIME_DIR",
         [&] {
             return TwoStarts{noRuntime, {}, noRuntime};
         }},
        {"without XDG_RUNTIME_DIR, another user's runtime folder made first",
         [&]() -> std::optional<TwoStarts> {
             const fs::path hostile =
                 tmp / ("runtime-" + std::string(getpwuid(geteuid())->pw_name));
             fs::create_directory(hostile);
             fs::permissions(hostile, fs::perms::owner_all);
             if (geteuid() != 0 || chown(hostile.c_str(), 65534, 65534) != 0)
                 return std::nullopt;
             return TwoStarts{noRuntime, {}, noRuntime};
         }},
        {"through a bind mount",
         [&]() -> std::optional<TwoStarts> {
             fs::create_directory(mounted);
             if (mount(m_dir.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
                 return std::nullopt;
             return TwoStarts{{}, mounted, {}};
         }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        const std::optional<TwoStarts> starts = prepare();
        if (!starts) {
            std::cout << "skipped (takes root, or mounting is not allowed here): " << name << "\n";
            continue;
        }
        const pid_t first = start(m_dir, starts->first, {"--here"});
        waitForFile("url.ini");
        waitForFile("url.qvl");
        const auto before = snapshot(m_dir);
        EXPECT_EQ(exitStatus(start(starts->secondFolder, starts->second)), 0);
        EXPECT_EQ(snapshot(m_dir), before);
        EXPECT_TRUE(stillRunning(first));
        kill(first, SIGTERM);
        exitStatus(first);
    }
}

TEST_F(SingleInstance, ProgramsInTwoFoldersRunSideBySide) {
    const TempFolder otherFolder("qm-program-other");
    const fs::path& other = otherFolder.path();
    const pid_t first = start(m_dir, {}, {"--here"});
    const pid_t second = start(other, {}, {"--here"});
    EXPECT_TRUE(stillRunning(first));
    EXPECT_TRUE(stillRunning(second));
    EXPECT_TRUE(fs::exists(other / "url.qvl"));
}

// Nothing of the lock lies beside the lists, where a sync tool would copy it: it is in a
// folder of the user's alone in the runtime folder, with the sticky bit, which keeps the
// runtime folder's cleaning from removing it, and the socket beside it.
TEST_F(SingleInstance, KeepsItsLockInAPrivateFolderOnly) {
    EXPECT_TRUE(stillRunning(start(m_dir, {}, {"--here"})));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"url.ini", "url.qvl"}));
    std::vector<std::string> kept;
    for (const auto& entry : fs::recursive_directory_iterator(m_runtime)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        const std::string kind = S_ISDIR(status.st_mode)    ? "folder"
                                 : S_ISSOCK(status.st_mode) ? "socket"
                                 : S_ISREG(status.st_mode)  ? "file"
                                                            : "other";
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", status.st_mode & 07777);
        kept.push_back(kind + (kind == "socket" ? "" : std::string(" ") + mode) +
                       (status.st_uid == geteuid() ? "" : " not ours"));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"file 1600", "folder 700", "socket"}));
}

// Under a real X server with another program's window on top: a later start ends at once and
// the window it was for comes to the front.
class BroughtForward : public SingleInstance {
protected:
    void SetUp() override {
        SingleInstance::SetUp();
        if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("xwininfo"))
            GTEST_SKIP()
                << "needs Xvfb, xdotool and xwininfo (Debian packages xvfb, xdotool, x11-utils)";
        ASSERT_FALSE(x.display().empty());
    }

    Env onX(Env env = {}) const {
        env["DISPLAY"] = x.display();
        env["QT_QPA_PLATFORM"] = "xcb";
        return env;
    }

    void expectBroughtForward(pid_t pid, const Env& env = {}) {
        const std::string window = x.windowOf(pid);
        ASSERT_FALSE(window.empty());
        if (m_otherWindow.empty())
            m_otherWindow = x.windowOf(start(m_other, onX(), {"--here"}));
        ASSERT_FALSE(m_otherWindow.empty());
        x.firstLine("xdotool windowraise " + m_otherWindow);
        ASSERT_EQ(x.topWindow(), m_otherWindow);

        EXPECT_EQ(exitStatus(start(m_dir, onX(env))), 0);
        for (auto until = std::chrono::steady_clock::now() + 5s;
             x.topWindow() != window && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(50ms);
        EXPECT_EQ(x.topWindow(), window);
    }

    const XServer x;
    const TempFolder m_otherFolder{"qm-program-other"};
    const fs::path m_other = m_otherFolder.path();
    std::string m_otherWindow;
};

// The name of the hand-over is no path: a runtime folder of any length serves.
TEST_F(BroughtForward, ByALaterStartWhateverItsRuntimeFolder) {
    const fs::path longRuntime = m_runtime / std::string(120, 'r');
    fs::create_directory(longRuntime);
    fs::permissions(longRuntime, fs::perms::owner_all);
    for (const Env& env : {Env{}, Env{{"XDG_RUNTIME_DIR", longRuntime.string()}}}) {
        const pid_t first = start(m_dir, onX(env), {"--here"});
        expectBroughtForward(first, env);
        kill(first, SIGTERM);
        exitStatus(first);
    }
}

// A killed program leaves nothing behind: the next start holds the folder, and answers.
TEST_F(BroughtForward, AfterAKilledProgramByTheStartAfterIt) {
    const pid_t killed = start(m_dir, onX(), {"--here"});
    ASSERT_FALSE(x.windowOf(killed).empty());
    kill(killed, SIGKILL);
    EXPECT_EQ(exitStatus(killed), 128 + SIGKILL);
    expectBroughtForward(start(m_dir, onX()));
}

// A browser started by Jump may run on long after the window closed; it holds neither the
// folder's lock nor the name later starts call.
TEST_F(BroughtForward, AfterAWindowWhoseBrowserStillRuns) {
    const fs::path browser = m_runtime / "browser";
    const fs::path browserPid = m_runtime / "browser.pid";
    writeFile(browser, "#!/bin/sh\necho $$ > " + browserPid.string() + "\nexec sleep 60\n");
    fs::permissions(browser, fs::perms::owner_all);
    writeFile(m_dir / "url.ini", "[Browser]\r\n" + browser.string() +
                                     "\r\n\r\n[HOME PAGE]\r\n"
                                     "http://home.example/\r\n");
    const pid_t first = start(m_dir, onX());
    ASSERT_TRUE(x.focusWindow("QUIVERMARK", first));
    x.xdotool("type http://jump.example/");
    x.xdotool("key Return");
    const std::string pid = waitForChange(browserPid, "");
    ASSERT_FALSE(pid.empty());
    kill(first, SIGTERM);
    exitStatus(first);

    expectBroughtForward(start(m_dir, onX()));
    EXPECT_EQ(kill(std::stoi(pid), 0), 0) << "the browser ended before the test was done";
    kill(std::stoi(pid), SIGKILL);
}

} // namespace

// The folder's lock and what a start finds when another program holds it.

#include "instance/FolderClaim.h"
#include "instance/HandOverServer.h"

#include "tests/TempFolder.h"
#include "tests/external/InChild.h"

#include <chrono>
#include <thread>

#include <cstddef>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using FolderClaim = TempFolderTest;

// A child process run as another user (nobody), which tells the parent its result through
// its exit status: 0 when body held.
class AsNobody {
public:
    // Forks only when run as root on a system that has the user nobody. Otherwise m_pid stays -1
    // and Started() is false. The body works on the child's copy of memory, so nothing but its
    // bool result comes back.
    explicit AsNobody(const std::function<bool()>& body) {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || !nobody)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The group changes first: once setuid has given up root, setgid would be refused.
            const bool bHeld = setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 && body();
            // _exit skips exit handlers and stdio flushing, so the copied test process does not
            // report tests of its own.
            _exit(bHeld ? 0 : 1);
        }
    }
    // Kills and reaps a child that Held() has not collected, as when it timed out or an ASSERT
    // left the test early.
    ~AsNobody() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    // True when body held and the child ended within 10 s.
    bool Held() {
        int status = 0;
        // Polling with WNOHANG bounds the wait for a hung child. On a timeout m_pid is kept, so
        // that the destructor can kill the child.
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // A reaped child's number may be given to another process, which the destructor
                // must not signal.
                m_pid = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

// A name in the abstract namespace made from the user and the folder's identity, which any
// user can see in /proc/net/unix and take first.
sockaddr_un AbstractNameOf(uid_t uid, const CFileIdentity& folder, socklen_t& size) {
    const std::string name = "quivermark/" + std::to_string(uid) + "/" +
                             std::to_string(folder.m_device) + "/" + std::to_string(folder.m_inode);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// A raw connection to the socket of the folder's lock.
int ConnectTo(const CFolderLock& folder) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    folder.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(FolderClaim, EveryPathToTheFolderFindsTheSameLock) {
    fs::create_directory("inner");
    fs::create_directory_symlink(m_folder / "inner", "link");
    CFolderLock held("inner");
    ASSERT_TRUE(held.TryLock());
    for (const char* path : {"inner", "link", "link/", "./inner/../inner"}) {
        // A second CFolderLock in the same process is refused like one in another program, which
        // is why these tests can play both sides themselves.
        CFolderLock other(path);
        EXPECT_EQ(other.Identity(), held.Identity()) << path;
        EXPECT_FALSE(other.TryLock()) << path;
    }
    // A bind mount is another path to the same folder, where mounting is allowed.
    fs::create_directory("mounted");
    // Mounting usually takes root, so a mount that fails skips this check and not the test.
    if (mount((m_folder / "inner").c_str(), "mounted", nullptr, MS_BIND, nullptr) == 0) {
        EXPECT_FALSE(CFolderLock("mounted").TryLock());
        umount2("mounted", MNT_DETACH);
    }
    // Assigning an empty lock lets the held one go. That the next TryLock succeeds shows that the
    // refusals above came from the lock and not from the paths.
    held = CFolderLock();
    EXPECT_TRUE(CFolderLock("link").TryLock());
}

TEST_F(FolderClaim, MessagesArriveFieldForFieldAndGarbageIsNoMessage) {
    CFolderLock folder(".");
    ASSERT_TRUE(folder.TryLock());
    const int listening = CHandOverLink::Listen(folder);
    ASSERT_GE(listening, 0);
    CHandOverLink client = CHandOverLink::Connect(folder);
    CHandOverLink server = CHandOverLink::Accept(listening);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(server.IsConnected());

    const CHandOverMessage messages[] = {
        {},
        {""},
        {"import", "12:34", "\n3\n", std::string("a\0b", 3), ""},
        {std::string(1 << 20, 'x'), "after a long field"},
    };
    std::jthread sending([&] {
        for (const CHandOverMessage& message : messages)
            EXPECT_TRUE(client.Send(message, CHandOverLink::kMessageMs));
    });
    for (const CHandOverMessage& message : messages)
        EXPECT_EQ(server.Receive(5000), message);
    EXPECT_EQ(server.Receive(100), std::nullopt); // nothing more came

    // What is not a message ends the link's reading, as does a peer gone halfway.
    for (const std::string& bytes :
         {std::string("x\n"), std::string("4\n9:ab"), std::string("99999999999999999999999\n"),
          std::string("5\n1:ab")}) {
        const int raw = ConnectTo(folder);
        ASSERT_GE(raw, 0);
        ASSERT_EQ(write(raw, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(raw);
        EXPECT_EQ(CHandOverLink::Accept(listening).Receive(5000), std::nullopt) << bytes;
    }
    close(listening);
}

// A message longer than the longest is refused once its length is read, before any of it
// is kept; one as long is waited for.
TEST_F(FolderClaim, AMessagePastTheLongestIsRefusedAtItsLength) {
    CFolderLock folder(".");
    ASSERT_TRUE(folder.TryLock());
    const int listening = CHandOverLink::Listen(folder);
    ASSERT_GE(listening, 0);
    for (const std::size_t claimed :
         {CHandOverLink::kMaxMessageBytes + 1, CHandOverLink::kMaxMessageBytes}) {
        const bool bRefused = claimed > CHandOverLink::kMaxMessageBytes;
        const int raw = ConnectTo(folder);
        const std::string header = std::to_string(claimed) + "\n5:bytes";
        ASSERT_EQ(write(raw, header.data(), header.size()), static_cast<ssize_t>(header.size()));
        CHandOverLink reader = CHandOverLink::Accept(listening);
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(reader.Receive(bRefused ? 5000 : 300), std::nullopt);
        EXPECT_EQ(std::chrono::steady_clock::now() - begun < 250ms, bRefused) << claimed;
        close(raw);
    }
    close(listening);
}

TEST_F(FolderClaim, AFreeFolderIsClaimedAndAHeldOneLinksToItsWindow) {
    CFolderClaim first = ClaimFolder(".", {});
    ASSERT_EQ(first.m_outcome, CFolderClaim::CLAIMED);
    CHandOverMessage received;
    CHandOverServer window(CHandOverServer::kWindow,
                           [&](CHandOverMessage request, CHandOverLink link) {
                               received = request;
                               link.Send({"done"}, CHandOverLink::kMessageMs);
                           });
    ASSERT_TRUE(window.Listen(first.m_lock));

    CFolderClaim second = ClaimFolder(m_folder.string() + "/", {});
    ASSERT_EQ(second.m_outcome, CFolderClaim::WINDOW);
    ASSERT_TRUE(second.m_window.Send({"raise"}, CHandOverLink::kMessageMs));
    EXPECT_EQ(second.m_window.Receive(5000), CHandOverMessage{"done"});
    EXPECT_EQ(received, CHandOverMessage{"raise"});
}

TEST_F(FolderClaim, AJobIsWaitedForAndItsFolderClaimedOnceItLetsGo) {
    std::optional<CFolderClaim> job = ClaimFolder(".", {});
    ASSERT_EQ(job->m_outcome, CFolderClaim::CLAIMED);
    auto answering = std::make_unique<CHandOverServer>(CHandOverServer::kJob);
    ASSERT_TRUE(answering->Listen(job->m_lock));
    std::jthread ends([&] {
        std::this_thread::sleep_for(4s); // longer than a start waits for a silent holder
        answering.reset();
        job.reset();
    });

    int nToldToWait = 0;
    const CFolderClaim later = ClaimFolder(".", [&] { ++nToldToWait; });
    EXPECT_EQ(later.m_outcome, CFolderClaim::CLAIMED);
    EXPECT_EQ(nToldToWait, 1);
}

// A caller that claims a long message and sends a byte of it now and then, for a few
// seconds: the window answers every other caller meanwhile, and a reader of such a peer
// gives up once its time is over, however the bytes trickle in.
TEST_F(FolderClaim, ASlowSenderKeepsNoOneElseWaiting) {
    CFolderClaim held = ClaimFolder(".", {});
    ASSERT_EQ(held.m_outcome, CFolderClaim::CLAIMED);
    CHandOverServer window(CHandOverServer::kWindow, [](CHandOverMessage, CHandOverLink link) {
        link.Send({"done"}, CHandOverLink::kMessageMs);
    });
    ASSERT_TRUE(window.Listen(held.m_lock));
    const auto dripping = [](int fd) {
        return std::jthread([fd](const std::stop_token& stop) {
            send(fd, "1000\n", 5, MSG_NOSIGNAL);
            for (int i = 0; i < 30 && !stop.stop_requested(); ++i) {
                send(fd, "x", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(100ms);
            }
            close(fd);
        });
    };
    const std::jthread toWindow = dripping(ConnectTo(held.m_lock));
    std::this_thread::sleep_for(200ms);
    for (int caller = 0; caller < 3; ++caller) {
        const auto begun = std::chrono::steady_clock::now();
        CFolderClaim later = ClaimFolder(".", {});
        ASSERT_EQ(later.m_outcome, CFolderClaim::WINDOW);
        ASSERT_TRUE(later.m_window.Send({"raise"}, CHandOverLink::kMessageMs));
        EXPECT_EQ(later.m_window.Receive(5000), CHandOverMessage{"done"});
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 1s);
    }

    fs::create_directory("other");
    CFolderLock other("other");
    ASSERT_TRUE(other.TryLock());
    const int listening = CHandOverLink::Listen(other);
    const std::jthread toReader = dripping(ConnectTo(other));
    CHandOverLink reader = CHandOverLink::Accept(listening);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(reader.Receive(300), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 1s);
    close(listening);
}

// Whether the holder never listens or listens and never accepts, its queue of callers full.
TEST_F(FolderClaim, AHolderThatNobodyAnswersForIsToldAfterAWhile) {
    CFolderLock held(".");
    ASSERT_TRUE(held.TryLock());
    const std::string told = "フォルダー「" + m_folder.string() +
                             "」は別の QUIVERMARK が使っていますが、そのプログラムから"
                             "応答がありません。そのプログラムを終了してから、もう一度"
                             "実行してください。";
    const auto claimed = [] {
        const CFolderClaim claim = ClaimFolder(".", {});
        return claim.m_outcome == CFolderClaim::NO_ANSWER ? claim.Problem() : "claimed";
    };
    EXPECT_EQ(OutcomeInChild(claimed), told);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    held.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    const int queued = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 0), 0);
    ASSERT_EQ(connect(queued, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(OutcomeInChild(claimed), told);
    close(queued);
    close(listening);

    fs::create_directory("closed");
    fs::permissions("closed", fs::perms::none);
    if (geteuid() != 0) {
        const CFolderClaim closed = ClaimFolder("closed", {});
        EXPECT_EQ(closed.m_outcome, CFolderClaim::NO_FOLDER);
        EXPECT_EQ(closed.Problem(), "フォルダー「" + (m_folder / "closed").string() +
                                        "」を開けません: アクセスが拒否されました。");
    }
    const CFolderClaim missing = ClaimFolder("missing", {});
    EXPECT_EQ(missing.m_outcome, CFolderClaim::NO_FOLDER);
    EXPECT_EQ(missing.Problem(), "フォルダー「" + (m_folder / "missing").string() +
                                     "」を開けません: ファイルまたはフォルダーがありません。");
}

// Anyone who may read the folder may flock it, and anyone may take a name in the abstract
// namespace first, listen and never answer. Neither stops the user's claim or the window's
// hand-over, and no program of another user reaches the window's socket.
TEST_F(FolderClaim, NothingAnotherUserDoesHoldsTheFolderOrReachesItsWindow) {
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const CFileIdentity folder = CFolderLock(".").Identity();
    const uid_t user = geteuid();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    AsNobody squatter([&] {
        const int opened = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
        socklen_t size = 0;
        const sockaddr_un name = AbstractNameOf(user, folder, size);
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        const int queued = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const bool bSquatting =
            flock(opened, LOCK_EX) == 0 &&
            bind(listening, reinterpret_cast<const sockaddr*>(&name), size) == 0 &&
            listen(listening, 0) == 0 &&
            connect(queued, reinterpret_cast<const sockaddr*>(&name), size) == 0;
        char c = 0;
        return write(ready[1], bSquatting ? "y" : "n", 1) == 1 && bSquatting &&
               read(done[0], &c, 1) == 1;
    });
    if (!squatter.Started())
        GTEST_SKIP() << "running a child as nobody takes root";
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    const auto begun = std::chrono::steady_clock::now();
    CFolderClaim first = ClaimFolder(".", {});
    EXPECT_EQ(first.m_outcome, CFolderClaim::CLAIMED);
    CHandOverServer window(CHandOverServer::kWindow);
    ASSERT_TRUE(window.Listen(first.m_lock));
    EXPECT_EQ(ClaimFolder(".", {}).m_outcome, CFolderClaim::WINDOW);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 1s);
    ASSERT_EQ(write(done[1], "x", 1), 1);
    EXPECT_TRUE(squatter.Held());

    // The window's socket, by its path in the user's private folder.
    const std::string socket = fs::path(first.m_lock.SocketPath()).filename().string();
    const fs::path path = fs::path(getenv("XDG_RUNTIME_DIR")) / "quivermark" / socket;
    ASSERT_TRUE(fs::is_socket(path));
    AsNobody caller([&] {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
               errno == EACCES;
    });
    EXPECT_TRUE(caller.Held());
}

} // namespace

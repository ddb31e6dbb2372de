/*
 * Walks to a folder from the root, one part at a time, holding a single descriptor, m_fd, for the
 * folder reached so far. Reach feeds the parts to Follow, which makes missing folders, puts a
 * link's target in place of the link and hands each folder it opens to Enter for the check of
 * owner and write access. A step that fails leaves its message in m_problem and returns false,
 * which ends the walk; Reach and EnterFolder return that message.
 */
#include "os/FolderWalk.h"
#include "os/Translate.h"

#include "os/FolderAccess.h"
#include "os/SystemError.h"
#include "os/VisibleName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// Empty parts are dropped: "/a//b/" gives "a" and "b". "." and ".." are kept for Follow to deal
// with.
std::deque<std::string> PartsOf(const std::string& path) {
    std::deque<std::string> parts;
    for (size_t begin = 0; begin < path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin)
            parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

int OpenRoot() {
    return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

CFolderWalk::CFolderWalk(std::string path) : m_given(std::move(path)) {}

CFolderWalk::~CFolderWalk() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string CFolderWalk::Reach() {
    if (!Enter(OpenRoot(), "/"))
        return m_problem;
    if (!m_given.starts_with('/')) {
        const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        if (!cwd) {
            Fail(errno);
            return m_problem;
        }
        // The current folder is walked from the root as well, so the folders above a relative path
        // pass the same checks.
        if (!Follow(PartsOf(cwd.get())))
            return m_problem;
        // Below the current folder, messages name the folders as the user gave them.
        m_shown.clear();
    }
    if (!Follow(PartsOf(m_given)))
        return m_problem;
    struct stat status;
    // Enter lets a folder of root's pass on the way, but the last one must be the user's own.
    if (::fstat(m_fd, &status) != 0)
        Fail(errno);
    else if (status.st_uid != ::geteuid())
        Refuse(Tr("ほかのユーザーのフォルダーです。"));
    return m_problem;
}

// Call it after Reach returned an empty string: Enter stores a folder before judging it, so m_fd
// may also hold a refused one. The -1 left behind keeps the destructor from closing what the
// caller now owns.
int CFolderWalk::TakeFolder() {
    return std::exchange(m_fd, -1);
}

std::string CFolderWalk::EnterFolder() {
    if (Reach().empty() && ::fchdir(m_fd) != 0)
        Fail(errno);
    return m_problem;
}

bool CFolderWalk::Follow(std::deque<std::string> parts) {
    for (int links = 0; !parts.empty();) {
        const std::string name = std::move(parts.front());
        parts.pop_front();
        if (name == ".")
            continue;
        struct stat status;
        if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return Fail(errno);
            // Made private to the user, then looked at as any other.
            if (::mkdirat(m_fd, name.c_str(), 0700) != 0 && errno != EEXIST)
                return Fail(errno);
            // Also reached on EEXIST, when the name was made by someone else meanwhile: the next
            // round judges whatever lies there.
            parts.push_front(name);
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            // A plain file, or a link swapped in since the look above, fails to open here instead
            // of being entered.
            const int next =
                ::openat(m_fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (!Enter(next, Joined(name)))
                return false;
            continue;
        }
        if (++links > kMaxLinks)
            return Fail(ELOOP);
        std::string target;
        if (!ReadLink(name, target))
            return false;
        // A relative target goes on from m_fd, the folder that holds the link.
        if (target.starts_with('/') && !Enter(OpenRoot(), "/"))
            return false;
        const std::deque<std::string> inner = PartsOf(target);
        // The target's parts go before those still to come: with "data" left, a link to "../v2"
        // makes the queue "..", "v2", "data", and these are checked like the rest.
        parts.insert(parts.begin(), inner.begin(), inner.end());
    }
    return true;
}

// The owner and the target are read from one opened link.
bool CFolderWalk::ReadLink(const std::string& name, std::string& target) {
    const int link = ::openat(m_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0)
        return Fail(errno);
    struct stat status;
    char buffer[PATH_MAX];
    const ssize_t length =
        ::fstat(link, &status) == 0 ? ::readlinkat(link, "", buffer, sizeof buffer) : -1;
    const int error = errno;
    ::close(link);
    if (length < 0)
        return Fail(error);
    if (static_cast<size_t>(length) == sizeof buffer)
        return Fail(ENAMETOOLONG);
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        // Makes the refusal name the link instead of the folder it lies in.
        m_shown = Joined(name);
        return Refuse(Tr("ほかのユーザーのシンボリックリンクです。"));
    }
    target.assign(buffer, static_cast<size_t>(length));
    return true;
}

// Takes fd as the folder reached, shown as shown, when no one but the user and root may
// replace its entries.
bool CFolderWalk::Enter(int fd, const std::string& shown) {
    if (fd < 0)
        return Fail(errno);
    // The old folder had to stay open until now, as fd was opened relative to it. m_fd takes fd
    // before the checks, so that the destructor closes a refused folder too.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_shown = shown;
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return Fail(errno);
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return Refuse(Tr("ほかのユーザーのフォルダーです。"));
    if (OthersMayReplace(fd, status))
        return Refuse(Tr("ほかのユーザーも書き込めるフォルダーです。"));
    return true;
}

// An empty m_shown gives "b" and "/" gives "/b", without a second slash.
std::string CFolderWalk::Joined(const std::string& name) const {
    return m_shown.empty() || m_shown.ends_with('/') ? m_shown + name : m_shown + "/" + name;
}

bool CFolderWalk::Fail(int nOsError) {
    m_problem = Format(Tr("フォルダー「%1$s」を作れません: %2$s"), VisibleName(m_given).c_str(),
                       SystemErrorText(nOsError).c_str());
    return false;
}

bool CFolderWalk::Refuse(const char* reason) {
    // TRANSLATORS: %3$s is one of the reasons above, a sentence of its own.
    m_problem = Format(Tr("フォルダー「%1$s」は使いません: 「%2$s」は%3$s"
                          "ほかのユーザーが中のファイルを置き換えられるためです。"),
                       VisibleName(m_given).c_str(), VisibleName(m_shown).c_str(), reason);
    return false;
}

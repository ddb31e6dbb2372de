/*
 * Chooses where the user's private folder lies, has CFolderWalk reach it, and keeps it open by
 * descriptor. The constructor and Notice both ask Locate, so they follow the same rules. After
 * construction an object holds either the descriptor or the reason why there is none.
 */
#include "instance/PrivateFolder.h"
#include "os/Translate.h"

#include "os/FolderWalk.h"
#include "os/VisibleName.h"

#include <cstdlib>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Location {
    std::string path;
    bool bRuntime; // in a runtime folder, where the user's other sessions look too
};

Location Locate() {
    // The rules ignore a relative value.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return {std::string(runtime) + "/quivermark", true};
    const std::string uid = std::to_string(::geteuid());
    const std::string session = "/run/user/" + uid;
    struct stat status;
    // A folder that belongs to another user is passed over.
    if (::stat(session.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid())
        return {session + "/quivermark", true};
    // The user's number keeps users apart in a shared folder: user 1000 without a usable TMPDIR
    // gets /tmp/quivermark-1000.
    const char* temp = std::getenv("TMPDIR");
    return {std::string(temp && temp[0] == '/' ? temp : "/tmp") + "/quivermark-" + uid, false};
}

} // namespace

CPrivateFolder::CPrivateFolder() {
    const Location location = Locate();
    CFolderWalk walk(location.path);
    m_strProblem = walk.Reach();
    if (m_strProblem.empty()) {
        m_fd = walk.TakeFolder();
        return;
    }
    m_strProblem = Format(Tr("フォルダーのロックを置けません。%s"), m_strProblem.c_str());
    // The advice to set the variable is given only where it was not already a runtime folder that
    // failed.
    if (!location.bRuntime)
        m_strProblem += Tr("XDG_RUNTIME_DIR に、自分だけが使えるフォルダーを指定してください。");
}

CPrivateFolder::~CPrivateFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

CPrivateFolder::CPrivateFolder(CPrivateFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_strProblem(std::move(other.m_strProblem)) {}

CPrivateFolder& CPrivateFolder::operator=(CPrivateFolder&& other) noexcept {
    // The descriptor held before goes to other, whose destructor closes it.
    std::swap(m_fd, other.m_fd);
    std::swap(m_strProblem, other.m_strProblem);
    return *this;
}

// The system's own link to the open folder: no name on the way can be changed meanwhile.
std::string CPrivateFolder::ShortPath(const std::string& name) const {
    // The path works only in this process and while this object keeps the folder open.
    return "/proc/self/fd/" + std::to_string(m_fd) + "/" + name;
}

std::string CPrivateFolder::Notice() {
    const Location location = Locate();
    if (location.bRuntime)
        return {};
    return Format(
        Tr("XDG_RUNTIME_DIR が設定されていないため、フォルダーのロックを「%s」に置きます。"),
        VisibleName(location.path).c_str());
}

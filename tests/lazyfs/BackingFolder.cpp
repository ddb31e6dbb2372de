/*
 * Reads a folder tree into memory and later brings that folder in line with a list of wanted
 * items. Update compares the list with m_held, the identity and version last written at each path,
 * removes what no longer matches and has Put write what is not held. As m_held starts empty, the
 * first Update writes every wanted item again, even over a folder that already holds them.
 * Failures are thrown as std::system_error.
 */
#include "BackingFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes the reason from errno, so it has to be called before anything else can change that.
[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

} // namespace

BackingFolder::BackingFolder(fs::path root) : m_root(std::move(root)) {}

std::vector<BackingFolder::ReadItem> BackingFolder::Read() const {
    std::vector<ReadItem> items;
    // The iterator gives a folder before its contents and by default does not enter folders
    // through links.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
        ReadItem item{fs::relative(entry.path(), m_root).string(), {}, {}};
        // With lstat a link is seen as a link, and so left out below, instead of as its target.
        if (::lstat(entry.path().c_str(), &item.attributes) != 0)
            Fail("lstat", entry.path());
        if (S_ISREG(item.attributes.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            item.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (!S_ISDIR(item.attributes.st_mode)) {
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void BackingFolder::Update(const std::map<std::string, Item>& wanted) {
    // What went or changed, the contents of a folder before the folder. A folder removed
    // takes what it holds with it, which is written again if still wanted.
    std::vector<std::string> gone;
    // In the sorted map "a/f" comes after "a", so walking backwards meets the contents first.
    for (auto held = m_held.rbegin(); held != m_held.rend(); ++held) {
        const auto want = wanted.find(held->first);
        if (want == wanted.end() || want->second.identity != held->second.first ||
            want->second.version != held->second.second)
            gone.push_back(held->first);
    }
    for (const std::string& path : gone) {
        if (!m_held.contains(path))
            continue;
        std::error_code error;
        fs::remove_all(m_root / path, error);
        if (error)
            throw std::system_error(error, "remove " + (m_root / path).string());
        m_held.erase(path);
        // The slash keeps "ab" from counting as inside "a". Paths with the same beginning lie
        // together in the map, so the loop can stop at the first that differs.
        const std::string inside = path + "/";
        for (auto held = m_held.lower_bound(inside);
             held != m_held.end() && held->first.starts_with(inside);)
            held = m_held.erase(held);
    }
    // What came or changed, a folder before what it holds.
    for (const auto& [path, item] : wanted) {
        if (m_held.contains(path))
            continue;
        Put(path, item);
        // Noted only after Put returns: if it throws, the path is not taken as held.
        m_held[path] = {item.identity, item.version};
    }
}

void BackingFolder::Put(const std::string& path, const Item& item) const {
    const fs::path full = m_root / path;
    const struct stat& attributes = item.attributes;
    int fd;
    if (!item.data) {
        // At the first Update the folder is already there, which is why EEXIST is accepted.
        if (::mkdir(full.c_str(), 0700) != 0 && errno != EEXIST)
            Fail("mkdir", full);
        fd = ::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        // Written anew: at the mount, what the folder holds already is written again.
        if (::unlink(full.c_str()) != 0 && errno != ENOENT)
            Fail("unlink", full);
        fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
        // With a failed open it does not run, and the check below reports the error.
        for (size_t written = 0; fd >= 0 && written < item.data->size();) {
            const ssize_t count =
                ::write(fd, item.data->data() + written, item.data->size() - written);
            if (count < 0)
                Fail("write", full);
            written += static_cast<size_t>(count);
        }
    }
    if (fd < 0)
        Fail("open", full);
    // The owner only where the user may give files away (root).
    if (::fchown(fd, attributes.st_uid, attributes.st_gid) != 0 && errno != EPERM)
        Fail("fchown", full);
    // Set after the bytes are written, as writing would change the modification time. The mode
    // follows fchown, which can clear the set-user-ID and set-group-ID bits.
    const timespec times[2] = {attributes.st_atim, attributes.st_mtim};
    if (::fchmod(fd, attributes.st_mode & 07777) != 0 || ::futimens(fd, times) != 0)
        Fail("fchmod", full);
    ::close(fd);
}

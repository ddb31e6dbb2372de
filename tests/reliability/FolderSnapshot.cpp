/*
 * Turns a folder tree into one text that can be compared before and after an action: each path
 * gets a line of its metadata, plus a content hash if it is a regular file, and SnapshotOf joins
 * the lines in name order.
 */
#include "FolderSnapshot.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path) {
    struct stat status;
    // lstat describes a link itself, not its target, so a file replaced by a link shows up and
    // nothing behind a link is read.
    if (::lstat(path.c_str(), &status) != 0)
        return "missing";
    std::ostringstream line;
    line << std::oct << status.st_mode << std::dec << " uid " << status.st_uid << " inode "
         << status.st_ino << " mtime " << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec
         << " size " << status.st_size;
    // Only regular files are opened: reading a pipe could block, and a device might never end.
    if (S_ISREG(status.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        line << " content " << std::hex << std::hash<std::string>()(bytes);
    }
    return line.str();
}

} // namespace

std::string SnapshotOf(const fs::path& folder) {
    // The folder's own modification time shows a file made and removed again.
    std::map<std::string, std::string> lines{{".", Describe(folder)}};
    // Iteration comes in no fixed order; the map sorts the lines so that equal folders give equal
    // text.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        lines[fs::relative(entry.path(), folder).string()] = Describe(entry.path());
    std::string snapshot;
    for (const auto& [name, line] : lines)
        snapshot += name + ": " + line + "\n";
    return snapshot;
}

/*
 * Holds a file tree in memory in two states: now and entries are what programs see, disk and
 * diskEntries what a power cut would leave. Changes go to the first state, and SyncFile,
 * SyncFolder and SyncAll copy parts of it to the second. After each sync WriteDisk lists the
 * second state by path and has BackingFolder match it. Once m_bPowered is false the syncs return
 * at once, so the backing folder no longer changes. Methods that can refuse return an errno value,
 * or 0 when done. Nodes are found by number and are not taken out of m_nodes, even without a name.
 */
#include "LazyTree.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <linux/fs.h>
#include <stdexcept>

namespace {

timespec Now() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool IsFolder(const struct stat& attributes) {
    return S_ISDIR(attributes.st_mode);
}

} // namespace

LazyTree::LazyTree(std::filesystem::path backing) : m_backing(backing) {
    struct stat root;
    if (::stat(backing.c_str(), &root) != 0 || !S_ISDIR(root.st_mode))
        throw std::runtime_error("not a folder: " + backing.string());
    // The root is added before all others, so that it gets the number kRoot that byPath relies on.
    Node top;
    top.now.attributes = root;
    top.disk = top.now;
    Add(std::move(top));
    // Read gives a folder before what it holds, so the parent of each item is already here when
    // at() looks for it.
    std::map<std::string, Id> byPath{{"", kRoot}};
    for (BackingFolder::ReadItem& item : m_backing.Read()) {
        const size_t slash = item.path.rfind('/');
        const std::string parentPath = slash == std::string::npos ? "" : item.path.substr(0, slash);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // name. "a/b/c" splits into "a/b" and "c", "a" into "" and "a".
        const std::string name = item.path.substr(slash + 1);
        Node node;
        node.now = {std::move(item.data), item.attributes};
        node.disk = node.now;
        node.parent = byPath.at(parentPath);
        node.links = 1;
        node.name = name;
        const Id id = Add(std::move(node));
        Node& parent = m_nodes.at(byPath.at(parentPath));
        // What was read counts as synced, so the name goes into both lists.
        parent.entries[name] = parent.diskEntries[name] = id;
        byPath[item.path] = id;
    }
    // The backing folder holds what it was read as.
    WriteDisk();
}

// Numbers only go up and are not used again, so an old number cannot come to mean another file.
// Both states of the node carry it.
LazyTree::Id LazyTree::Add(Node node) {
    const Id id = m_next++;
    node.now.attributes.st_ino = node.disk.attributes.st_ino = id;
    m_nodes.emplace(id, std::move(node));
    return id;
}

// Null for an unknown number as well as for a file. Callers answer both with ENOTDIR.
LazyTree::Node* LazyTree::Folder(Id folder) {
    const auto found = m_nodes.find(folder);
    return found != m_nodes.end() && IsFolder(found->second.now.attributes) ? &found->second
                                                                            : nullptr;
}

const LazyTree::Node* LazyTree::Folder(Id folder) const {
    return const_cast<LazyTree*>(this)->Folder(folder);
}

// A change of what it holds changes its modification time; any change, its change time.
void LazyTree::Touch(Node& node, bool bContent) {
    node.now.attributes.st_ctim = Now();
    if (bContent)
        node.now.attributes.st_mtim = node.now.attributes.st_ctim;
}

// Looks in entries, so programs see changes of names that are not synced yet.
int LazyTree::Lookup(Id folder, const std::string& name, Id& found) const {
    const Node* parent = Folder(folder);
    if (!parent)
        return ENOTDIR;
    const auto entry = parent->entries.find(name);
    if (entry == parent->entries.end())
        return ENOENT;
    found = entry->second;
    return 0;
}

// Gives the new node a name in entries only. The disk does not name it until the folder is synced.
int LazyTree::Make(Id folder, const std::string& name, mode_t mode, uid_t uid, gid_t gid,
                   Id& made) {
    Node* parent = Folder(folder);
    if (!parent)
        return ENOTDIR;
    if (parent->entries.contains(name))
        return EEXIST;
    Node node;
    struct stat& attributes = node.now.attributes;
    attributes.st_mode = mode;
    attributes.st_uid = uid;
    attributes.st_gid = gid;
    attributes.st_atim = attributes.st_mtim = attributes.st_ctim = Now();
    // Never synced, a file named on disk holds nothing.
    node.disk = node.now;
    node.parent = folder;
    node.links = 1;
    node.name = name;
    made = Add(std::move(node));
    // parent was found before Add put another node into m_nodes, so that container must keep its
    // elements in place as it grows.
    parent->entries[name] = made;
    Touch(*parent, true);
    return 0;
}

int LazyTree::Remove(Id folder, const std::string& name, bool bFolder) {
    Node* parent = Folder(folder);
    if (!parent)
        return ENOTDIR;
    const auto entry = parent->entries.find(name);
    if (entry == parent->entries.end())
        return ENOENT;
    const Id id = entry->second;
    const Node& node = m_nodes.at(id);
    if (bFolder && !IsFolder(node.now.attributes))
        return ENOTDIR;
    if (!bFolder && IsFolder(node.now.attributes))
        return EISDIR;
    // The names programs see decide, even if the disk still lists others in the folder.
    if (bFolder && !node.entries.empty())
        return ENOTEMPTY;
    // diskEntries keeps the name: if the power goes before the folder is synced, the file is still
    // on the disk.
    parent->entries.erase(entry);
    Touch(*parent, true);
    Unlinked(id);
    return 0;
}

// One name fewer. The node stays: the disk may still name it, and a program may hold it open.
void LazyTree::Unlinked(Id id) {
    Node& node = m_nodes.at(id);
    if (node.links > 0)
        --node.links;
    Touch(node, false);
}

// Whether node is folder or lies inside it.
bool LazyTree::Inside(Id node, Id folder) const {
    // Climbs from parent to parent up to the root. It ends because Rename refuses to put a folder
    // inside itself, which would close the chain into a ring.
    for (Id at = node;; at = m_nodes.at(at).parent) {
        if (at == folder)
            return true;
        if (at == kRoot)
            return false;
    }
}

// All checks come before the first change, so a refused rename leaves the tree as it was. The new
// parent, name and times of the moved node are set at the end for all three cases.
int LazyTree::Rename(Id from, const std::string& name, Id to, const std::string& newName,
                     unsigned flags) {
    Node* source = Folder(from);
    Node* target = Folder(to);
    if (!source || !target)
        return ENOTDIR;
    // The two flags contradict each other, one needing the new name to exist and the other needing
    // it to be free. Other flags are not supported.
    if ((flags & ~(RENAME_EXCHANGE | RENAME_NOREPLACE)) != 0 ||
        flags == (RENAME_EXCHANGE | RENAME_NOREPLACE))
        return EINVAL;
    const auto moving = source->entries.find(name);
    if (moving == source->entries.end())
        return ENOENT;
    const Id id = moving->second;
    const bool bFolder = IsFolder(m_nodes.at(id).now.attributes);
    // Moving "a" to "a/b/a" would cut it off from the root.
    if (bFolder && Inside(to, id))
        return EINVAL;
    const auto replaced = target->entries.find(newName);
    if (flags & RENAME_EXCHANGE) {
        if (replaced == target->entries.end())
            return ENOENT;
        const Id other = replaced->second;
        // The same check for the other direction, as an exchange also moves other into from.
        if (IsFolder(m_nodes.at(other).now.attributes) && Inside(from, other))
            return EINVAL;
        // Both names stay and only the nodes behind them change places, so the link counts do not
        // change.
        moving->second = other;
        replaced->second = id;
        m_nodes.at(id).parent = to;
        m_nodes.at(other).parent = from;
        m_nodes.at(other).name = name;
        Touch(m_nodes.at(other), false);
    } else if (replaced != target->entries.end()) {
        if (flags & RENAME_NOREPLACE)
            return EEXIST;
        const Id other = replaced->second;
        // Both names already lead to the same file. POSIX has rename succeed then and leave both
        // names in place.
        if (other == id)
            return 0;
        const Node& old = m_nodes.at(other);
        // A folder can replace only a folder, and a file only a file. The next check matters for
        // folders alone, since a file has no entries.
        if (bFolder != IsFolder(old.now.attributes))
            return bFolder ? ENOTDIR : EISDIR;
        if (!old.entries.empty())
            return ENOTEMPTY;
        source->entries.erase(moving);
        target->entries[newName] = id;
        Unlinked(other);
    } else {
        source->entries.erase(moving);
        target->entries[newName] = id;
    }
    Node& node = m_nodes.at(id);
    node.parent = to;
    node.name = newName;
    Touch(node, false);
    Touch(*source, true);
    Touch(*target, true);
    return 0;
}

int LazyTree::Link(Id file, Id folder, const std::string& name) {
    Node* parent = Folder(folder);
    if (!parent)
        return ENOTDIR;
    Node& node = m_nodes.at(file);
    if (IsFolder(node.now.attributes))
        return EPERM;
    if (parent->entries.contains(name))
        return EEXIST;
    // Adds a name without changing the node's own parent and name, which stay those it had before.
    parent->entries[name] = file;
    ++node.links;
    Touch(node, false);
    Touch(*parent, true);
    return 0;
}

int LazyTree::Write(Id file, std::uint64_t offset, std::string_view bytes) {
    Node& node = m_nodes.at(file);
    if (IsFolder(node.now.attributes))
        return EISDIR;
    std::string& data = node.now.data;
    // A gap before the offset is filled with zeros: 2 bytes written at offset 5 of a 3-byte file
    // make it 7 bytes long, with bytes 3 and 4 zero.
    if (offset + bytes.size() > data.size())
        data.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
    Touch(node, true);
    return 0;
}

std::string LazyTree::Read(Id file, std::uint64_t offset, size_t size) const {
    const std::string& data = m_nodes.at(file).now.data;
    // substr stops at the end of the data: 4 bytes asked at offset 8 of 10 give 2.
    return offset < data.size() ? data.substr(offset, size) : std::string();
}

int LazyTree::Resize(Id file, std::uint64_t size) {
    Node& node = m_nodes.at(file);
    if (IsFolder(node.now.attributes))
        return EISDIR;
    node.now.data.resize(size, '\0');
    Touch(node, true);
    return 0;
}

void LazyTree::SetMode(Id id, mode_t mode) {
    Node& node = m_nodes.at(id);
    // Keeps the type bits and takes only permission bits from mode, so a change of mode cannot
    // turn a file into a folder.
    node.now.attributes.st_mode = (node.now.attributes.st_mode & S_IFMT) | (mode & 07777);
    Touch(node, false);
}

void LazyTree::SetOwner(Id id, uid_t uid, gid_t gid) {
    Node& node = m_nodes.at(id);
    if (uid != static_cast<uid_t>(-1))
        node.now.attributes.st_uid = uid;
    if (gid != static_cast<gid_t>(-1))
        node.now.attributes.st_gid = gid;
    Touch(node, false);
}

// A null time is left as it is. The change time moves in either case.
void LazyTree::SetTimes(Id id, const timespec* atime, const timespec* mtime) {
    Node& node = m_nodes.at(id);
    if (atime)
        node.now.attributes.st_atim = *atime;
    if (mtime)
        node.now.attributes.st_mtim = *mtime;
    Touch(node, false);
}

// Size, blocks and links are worked out at each call from the node as programs see it, so the
// stored attributes need not be kept up to date for them.
struct stat LazyTree::Status(Id id) const {
    const Node& node = m_nodes.at(id);
    struct stat status = node.now.attributes;
    status.st_ino = id;
    status.st_size = static_cast<off_t>(node.now.data.size());
    status.st_blksize = 4096;
    // Counted in units of 512 bytes, rounded up: 1 byte takes 1 block, 513 bytes take 2.
    status.st_blocks = (status.st_size + 511) / 512;
    status.st_nlink = node.links;
    if (IsFolder(status)) {
        // A folder counts its name and its own ".", then the ".." of each folder in it: with three
        // subfolders it has 5 links.
        status.st_nlink = 2;
        for (const auto& [name, entry] : node.entries)
            status.st_nlink += IsFolder(m_nodes.at(entry).now.attributes);
    }
    return status;
}

std::vector<std::pair<std::string, LazyTree::Id>> LazyTree::Entries(Id folder) const {
    const Node& node = m_nodes.at(folder);
    return {node.entries.begin(), node.entries.end()};
}

// Saves bytes and attributes but no name. A new file synced here is missing from the disk until
// its folder is synced too, and then appears with the bytes saved here.
void LazyTree::SyncFile(Id file) {
    if (!m_bPowered)
        return;
    Node& node = m_nodes.at(file);
    node.disk = node.now;
    // Update rewrites a path only when its number or version differs, so without this step the new
    // bytes would not reach the backing folder.
    ++node.diskVersion;
    WriteDisk();
}

// The names, and the mode and owner of what they name (a journal's inode records); the
// bytes of a file not synced stay as the disk had them.
void LazyTree::SyncFolder(Id folder) {
    if (!m_bPowered)
        return;
    Node& parent = m_nodes.at(folder);
    // Takes over additions and removals together. A file written but never synced is then on the
    // disk under its name, but empty.
    parent.diskEntries = parent.entries;
    for (const auto& [name, id] : parent.entries) {
        Node& node = m_nodes.at(id);
        struct stat& disk = node.disk.attributes;
        const struct stat& now = node.now.attributes;
        // The version goes up only for a real difference, so other files in the folder are not
        // written again.
        if (disk.st_mode != now.st_mode || disk.st_uid != now.st_uid || disk.st_gid != now.st_gid) {
            disk.st_mode = now.st_mode;
            disk.st_uid = now.st_uid;
            disk.st_gid = now.st_gid;
            ++node.diskVersion;
        }
    }
    WriteDisk();
}

void LazyTree::SyncAll() {
    if (!m_bPowered)
        return;
    // Raises every version, so everything the disk names is written again.
    for (auto& [id, node] : m_nodes) {
        node.disk = node.now;
        node.diskEntries = node.entries;
        ++node.diskVersion;
    }
    WriteDisk();
}

// Only what can be reached from the root through diskEntries is listed, and Update removes the
// rest. The items point into the nodes' own disk data, so the nodes must not change before Update
// returns.
void LazyTree::WriteDisk() {
    std::map<std::string, BackingFolder::Item> items;
    std::vector<Id> walked{kRoot};
    Collect(kRoot, "", items, walked);
    m_backing.Update(items);
}

// What the disk names under folder. A folder moved and synced in its new place but not in its
// old one is named twice, as the disk would; a folder inside itself is walked once.
void LazyTree::Collect(Id folder, const std::string& path,
                       std::map<std::string, BackingFolder::Item>& items,
                       std::vector<Id>& walked) const {
    for (const auto& [name, id] : m_nodes.at(folder).diskEntries) {
        // walked holds the folders on the way from the root to here, not all those seen. A folder
        // is skipped only inside itself and is still listed under a second parent.
        if (std::find(walked.begin(), walked.end(), id) != walked.end())
            continue;
        const Node& node = m_nodes.at(id);
        const std::string itemPath = path.empty() ? name : path + "/" + name;
        const bool bFolder = IsFolder(node.disk.attributes);
        // Two names of one file give two items with the same number and version, each written as a
        // file of its own.
        items[itemPath] = {id, node.diskVersion, node.disk.attributes,
                           bFolder ? nullptr : &node.disk.data};
        if (bFolder) {
            walked.push_back(id);
            Collect(id, itemPath, items, walked);
            walked.pop_back();
        }
    }
}

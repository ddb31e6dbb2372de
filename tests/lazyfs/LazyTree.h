#pragma once

#include "BackingFolder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Files and folders in memory over a backing folder that stands for the disk, as a power cut
// finds them: a file's bytes, size and times reach the disk only when that file is synced,
// and a folder's names (made, renamed, linked, removed) only when that folder is, along with
// the mode and owner of the files they name, as a journal writes them. Once the power is
// cut nothing more reaches the disk, while programs go on seeing their changes.
//
// Operations return 0 or an errno value, as the system calls they stand for would.
class LazyTree {
public:
    using Id = std::uint64_t;
    static constexpr Id kRoot = 1;

    explicit LazyTree(std::filesystem::path backing);

    int Lookup(Id folder, const std::string& name, Id& found) const;
    // A file or folder, by the kind in mode.
    int Make(Id folder, const std::string& name, mode_t mode, uid_t uid, gid_t gid, Id& made);
    int Remove(Id folder, const std::string& name, bool bFolder);
    int Rename(Id from, const std::string& name, Id to, const std::string& newName, unsigned flags);
    int Link(Id file, Id folder, const std::string& name);
    int Write(Id file, std::uint64_t offset, std::string_view bytes);
    std::string Read(Id file, std::uint64_t offset, size_t size) const;
    int Resize(Id file, std::uint64_t size);
    void SetMode(Id node, mode_t mode);
    void SetOwner(Id node, uid_t uid, gid_t gid);
    void SetTimes(Id node, const timespec* atime, const timespec* mtime);

    struct stat Status(Id node) const;
    std::vector<std::pair<std::string, Id>> Entries(Id folder) const;
    // The name it was last given, for the log of steps.
    const std::string& NameOf(Id node) const { return m_nodes.at(node).name; }

    void SyncFile(Id file);
    void SyncFolder(Id folder);
    void CutPower() { m_bPowered = false; }
    bool Powered() const { return m_bPowered; }
    // A clean shutdown: everything reaches the disk.
    void SyncAll();

private:
    // What a file or folder holds, apart from a folder's names.
    struct Content {
        std::string data;
        struct stat attributes {};
    };
    struct Node {
        Content now;  // what programs see
        Content disk; // what the disk holds
        std::uint64_t diskVersion = 0;
        std::map<std::string, Id> entries, diskEntries;
        Id parent = kRoot; // a folder's
        nlink_t links = 0; // a file's names
        std::string name;
    };

    Node* Folder(Id folder);
    const Node* Folder(Id folder) const;
    Id Add(Node node);
    static void Touch(Node& node, bool bContent);
    bool Inside(Id node, Id folder) const;
    void Unlinked(Id node);
    void WriteDisk();
    void Collect(Id folder, const std::string& path,
                 std::map<std::string, BackingFolder::Item>& items, std::vector<Id>& walked) const;

    std::map<Id, Node> m_nodes;
    Id m_next = kRoot;
    bool m_bPowered = true;
    BackingFolder m_backing;
};

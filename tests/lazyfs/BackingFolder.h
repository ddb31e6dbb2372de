#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

// The folder that stands for the disk under the test file system: read once at the mount,
// then kept equal to what the file system says is on disk.
class BackingFolder {
public:
    // A file or folder as the disk holds it; identity and version say when it is to be
    // written again.
    struct Item {
        std::uint64_t identity = 0;
        std::uint64_t version = 0;
        struct stat attributes {}; // its kind, mode, owner and times
        const std::string* data{}; // a file's bytes; null for a folder
    };

    explicit BackingFolder(std::filesystem::path root);

    // Every file and folder under the root by its path relative to it, a folder before what
    // it holds; links and special files are not read. Each path stands for a file of its
    // own: hard links come in as copies.
    struct ReadItem {
        std::string path;
        struct stat attributes;
        std::string data;
    };
    std::vector<ReadItem> Read() const;

    // Makes the folder hold exactly these, by path: what went or changed is removed, what
    // came or changed is written.
    void Update(const std::map<std::string, Item>& wanted);

private:
    void Put(const std::string& path, const Item& item) const;

    std::filesystem::path m_root;
    // What each path holds now: the identity and version written there.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> m_held;
};

#pragma once

#include <filesystem>
#include <string>

// Everything a save could change in a folder, recursively: names, kinds, modes, owners,
// inodes, modification times and contents. Equal snapshots mean that nothing changed.
std::string SnapshotOf(const std::filesystem::path& folder);

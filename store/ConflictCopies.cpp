/*
 * Looks in the list's folder for files named as conflict copies of it, and returns the ones not
 * yet told. Paths returned go into m_told, so a later call on the same object leaves them out.
 */
#include "store/ConflictCopies.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// For "list" and ".txt", "list (Conflict 1).txt" passes by its middle, " (Conflict 1)"; "list.txt"
// has none. The size test also keeps stem and extension from overlapping.
bool IsConflictCopy(const std::string& name, const std::string& stem, const std::string& ext) {
    if (name.size() <= stem.size() + ext.size() || !name.starts_with(stem) || !name.ends_with(ext))
        return false;
    std::string middle = name.substr(stem.size(), name.size() - stem.size() - ext.size());
    std::transform(middle.begin(), middle.end(), middle.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    return middle.find("conflict") != std::string::npos;
}

} // namespace

std::vector<CString> CConflictCopies::TakeNew(const CString& listPath) {
    namespace fs = std::filesystem;
    const fs::path list(listPath.str());
    const std::string stem = list.stem().string();
    const std::string ext = list.extension().string();
    std::vector<CString> copies;
    std::error_code error;
    // Errors end the loop instead of throwing, and the copies found so far are still returned.
    for (fs::directory_iterator it(list.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = it->path().string();
        if (IsConflictCopy(it->path().filename().string(), stem, ext) && m_told.insert(path).second)
            copies.emplace_back(path);
    }
    // Directory order is unspecified.
    std::sort(copies.begin(), copies.end(),
              [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return copies;
}

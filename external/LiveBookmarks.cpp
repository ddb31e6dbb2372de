/*
 * Takes a profile's bookmarks as an import reads them, trims their URLs and keeps those whose
 * scheme is taken. It also names the files behind a profile and condenses their metadata into one
 * string, so that a caller can compare two stamps instead of reading the bookmarks again.
 */
#include "external/LiveBookmarks.h"

#include "external/BookmarkImport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

} // namespace

CBookmarks ReadLiveBookmarks(const CBrowserProfile& profile, CProgress* pProgress) {
    CBookmarks bookmarks = ReadBrowserProfile(profile, pProgress);
    std::erase_if(bookmarks, [](CBookmark& bookmark) {
        bookmark.m_strUrl = std::string(Trimmed(bookmark.m_strUrl));
        return !IsTakenScheme(bookmark.m_strUrl);
    });
    return bookmarks;
}

std::vector<std::string> BookmarkFiles(const CBrowserProfile& profile) {
    const fs::path folder = profile.m_strFolder;
    if (profile.m_kind == CBrowserProfile::FIREFOX)
        return {folder / "places.sqlite", folder / "places.sqlite-wal"};
    return {folder / "Bookmarks"};
}

std::string BookmarkFilesStamp(const CBrowserProfile& profile) {
    std::string stamp;
    for (const std::string& file : BookmarkFiles(profile)) {
        struct stat status;
        if (::lstat(file.c_str(), &status) != 0) {
            // A file that cannot be looked at still leaves its mark, so a log that appears or goes
            // changes the stamp.
            stamp += "-;";
            continue;
        }
        stamp += std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' +
                 std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) +
                 '.' + std::to_string(status.st_mtim.tv_nsec) + ';';
    }
    return stamp;
}

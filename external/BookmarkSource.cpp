/*
 * Chooses a reader from what a path names and hands the work to it. A folder is judged by the
 * files in it, a file by its name and then by its first character that is not blank; what fits
 * nothing else goes to the HTML reader.
 */
#include "external/BookmarkSource.h"

#include "external/BookmarkHtmlReader.h"
#include "external/ChromiumBookmarks.h"
#include "external/FirefoxPlaces.h"
#include "external/SourceFile.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A Bookmarks file is JSON: an object, where bookmark HTML begins with markup.
bool BeginsJson(const std::string& path) {
    CSourceFile file = CSourceFile::OfBookmarks(path);
    const std::string_view first = file.Read();
    const size_t at = first.find_first_not_of(" \t\r\n");
    // A first piece that is empty or all blanks is not JSON, so such a file goes to the HTML
    // reader.
    return at != std::string_view::npos && first[at] == '{';
}

} // namespace

CBookmarks ReadBookmarkSource(const std::string& path, CProgress* pProgress) {
    const fs::path source(path);
    std::error_code error;
    if (fs::is_directory(source, error)) {
        if (fs::exists(source / "places.sqlite", error))
            return ReadFirefoxPlaces(path, pProgress);
        return ReadChromiumBookmarks((source / "Bookmarks").string(), pProgress);
    }
    if (source.filename() == "places.sqlite")
        return ReadFirefoxPlaces(source.parent_path().string(), pProgress);
    if (BeginsJson(path))
        return ReadChromiumBookmarks(path, pProgress);
    return ReadBookmarkHtml(path, pProgress);
}

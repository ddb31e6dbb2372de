#include "external/BookmarkSource.h"

#include "external/BookmarkHtmlReader.h"
#include "external/ChromiumBookmarks.h"
#include "external/FirefoxPlaces.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A Bookmarks file is JSON: an object, where bookmark HTML begins with markup.
bool BeginsJson(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    char ch = 0;
    while (file.get(ch) && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')) {
    }
    return file && ch == '{';
}

} // namespace

CBookmarks ReadBookmarkSource(const std::string& path) {
    const fs::path source(path);
    std::error_code error;
    if (fs::is_directory(source, error)) {
        if (fs::exists(source / "places.sqlite", error))
            return ReadFirefoxPlaces(path);
        return ReadChromiumBookmarks((source / "Bookmarks").string());
    }
    if (source.filename() == "places.sqlite")
        return ReadFirefoxPlaces(source.parent_path().string());
    if (BeginsJson(source))
        return ReadChromiumBookmarks(path);
    return ReadBookmarkHtml(path);
}

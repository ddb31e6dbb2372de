#include "external/FirefoxPlaces.h"

#include "external/ExternalError.h"
#include "platform/SystemError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

constexpr int kTypeBookmark = 1;

// The roots whose bookmarks are taken, in export order; the tags root is left out.
const char* const kRootGuids[] = {"menu________", "toolbar_____", "unfiled_____", "mobile______"};

[[noreturn]] void FailReading(const std::string& what, const std::string& reason) {
    throw CExternalError("Firefoxのブックマーク（" + what + "）を読み込めません。\n" + reason);
}

// Why SQLite failed, in Japanese; what it says of a cause not named here goes in brackets.
std::string DatabaseErrorText(sqlite3* db) {
    switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "データベースがほかのプログラムに使われています。";
    case SQLITE_NOTADB:
        return "データベースのファイルではありません。";
    case SQLITE_CORRUPT:
        return "データベースが壊れています。";
    case SQLITE_NOMEM:
        return SystemErrorText(ENOMEM);
    case SQLITE_FULL:
        return SystemErrorText(ENOSPC);
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return SystemErrorText(EACCES);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (const int osError = sqlite3_system_errno(db); osError != 0)
            return SystemErrorText(osError);
        return "データベースを読めません。";
    default:
        return std::string("データベースのエラーが発生しました (") + sqlite3_errmsg(db) + ")。";
    }
}

// A private folder for the copy, removed with everything in it.
class CTempFolder {
public:
    CTempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quivermark-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw CExternalError("一時フォルダーを作れません: " + SystemErrorText(errno));
        m_path = pattern;
    }
    ~CTempFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

class CDatabase {
public:
    explicit CDatabase(const fs::path& path) {
        const int result = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (result != SQLITE_OK)
            Fail();
    }
    ~CDatabase() { sqlite3_close(m_db); }
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;
    sqlite3* Handle() const { return m_db; }
    [[noreturn]] void Fail() const {
        FailReading("places.sqlite", m_db ? DatabaseErrorText(m_db) : SystemErrorText(ENOMEM));
    }

private:
    sqlite3* m_db = nullptr;
};

struct CPlace {
    long long m_id;
    long long m_parent;
    long long m_position;
    int m_type;
    std::string m_strTitle;
    std::string m_strUrl;
    std::string m_strGuid;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

std::vector<CPlace> ReadPlaces(const CDatabase& db) {
    const char* const kQuery = "SELECT b.id, b.parent, b.position, b.type, b.title, p.url, b.guid "
                               "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), kQuery, -1, &statement, nullptr) != SQLITE_OK)
        db.Fail();
    std::vector<CPlace> places;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        places.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
                          sqlite3_column_int64(statement, 2), sqlite3_column_int(statement, 3),
                          ColumnText(statement, 4), ColumnText(statement, 5),
                          ColumnText(statement, 6)});
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        db.Fail();
    return places;
}

// Depth first from each root, children by position; walked with a stack of its own, as a
// folder may sit thousands of levels deep.
CBookmarks WalkInExportOrder(std::vector<CPlace>& places) {
    std::sort(places.begin(), places.end(), [](const CPlace& a, const CPlace& b) {
        return a.m_parent != b.m_parent       ? a.m_parent < b.m_parent
               : a.m_position != b.m_position ? a.m_position < b.m_position
                                              : a.m_id < b.m_id;
    });
    // Each folder's children are one run of the sorted places.
    std::unordered_map<long long, std::pair<size_t, size_t>> children;
    for (size_t i = 0; i < places.size(); ++i)
        children.try_emplace(places[i].m_parent, i, i).first->second.second = i + 1;

    CBookmarks bookmarks;
    // A damaged database may make a folder its own ancestor: each is walked once.
    std::unordered_set<long long> walked;
    auto enter = [&](std::vector<std::pair<size_t, size_t>>& stack, long long folder) {
        if (const auto run = children.find(folder);
            run != children.end() && walked.insert(folder).second)
            stack.push_back(run->second);
    };
    for (const char* guid : kRootGuids) {
        const auto root = std::find_if(places.begin(), places.end(), [&](const CPlace& place) {
            return place.m_strGuid == guid;
        });
        if (root == places.end())
            continue;
        std::vector<std::pair<size_t, size_t>> stack;
        enter(stack, root->m_id);
        while (!stack.empty()) {
            auto& [next, end] = stack.back();
            if (next == end) {
                stack.pop_back();
                continue;
            }
            CPlace& place = places[next++];
            if (place.m_type == kTypeBookmark)
                bookmarks.push_back({std::move(place.m_strTitle), std::move(place.m_strUrl)});
            else
                enter(stack, place.m_id);
        }
    }
    return bookmarks;
}

// A file's size and time of last change, or nothing for a missing file.
std::pair<uintmax_t, fs::file_time_type> Stamp(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? std::pair(uintmax_t(0), fs::file_time_type::min())
                 : std::pair(size, fs::last_write_time(path, error));
}

// The database and its log as they stand at one moment, which is a state SQLite can read: a
// copy during which the browser wrote to either may hold half of a checkpoint, or fail as a
// file shrank under it, and is taken again.
void CopyWhole(const fs::path& database, const fs::path& folder) {
    constexpr int kAttempts = 20;
    const fs::path log = fs::path(database) += "-wal";
    for (int attempt = 1;; ++attempt) {
        const auto stamps = std::pair(Stamp(database), Stamp(log));
        const auto options = fs::copy_options::overwrite_existing;
        std::error_code error;
        fs::path failed = database;
        if (fs::copy_file(database, folder / "places.sqlite", options, error); !error) {
            // Without a log beside it, everything is in the database itself.
            fs::remove(folder / "places.sqlite-wal", error);
            failed = log;
            if (fs::copy_file(log, folder / "places.sqlite-wal", options, error); !fs::exists(log))
                error.clear();
        }
        if (std::pair(Stamp(database), Stamp(log)) == stamps) {
            if (error)
                FailReading(failed.string(), SystemErrorText(error.value()));
            return;
        }
        if (attempt == kAttempts)
            FailReading(database.string(), "Firefoxが書き込み続けています。しばらくしてから"
                                           "もう一度取り込んでください。");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

CBookmarks ReadFirefoxPlaces(const std::string& profileFolder) {
    const fs::path database = fs::path(profileFolder) / "places.sqlite";
    const CTempFolder copy;
    CopyWhole(database, copy.Path());
    std::vector<CPlace> places;
    {
        const CDatabase db(copy.Path() / "places.sqlite");
        places = ReadPlaces(db);
    }
    return WalkInExportOrder(places);
}

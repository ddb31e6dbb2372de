#include "external/FirefoxPlaces.h"
#include "os/Translate.h"

#include "external/CharsetDecoder.h"
#include "external/PlacesCopy.h"
#include "external/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kTypeBookmark = 1;
// The roots whose bookmarks are taken, in export order, with the names Firefox's
// menus give them; the tags root is left out.
const char* const kRoots[][2] = {{"menu________", N_("ブックマークメニュー")},
                                 {"toolbar_____", N_("ブックマークツールバー")},
                                 {"unfiled_____", N_("他のブックマーク")},
                                 {"mobile______", N_("モバイルのブックマーク")}};

// A row of moz_bookmarks, folder or bookmark, with the URL that moz_places holds for it; the URL
// is empty where there is none.
struct CPlace {
    long long m_id;
    long long m_parent;
    long long m_position;
    int m_type;
    std::string m_strTitle;
    std::string m_strUrl;
    std::string m_strGuid;
};

// SQLite gives a text back as it was stored, UTF-8 or not: a bad byte becomes U+FFFD, as in a
// bookmark file that declares UTF-8.
std::string ColumnText(sqlite3_stmt* statement, int column, CCharsetDecoder& utf8) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return {};
    return std::string(
        utf8.Decode(std::string_view(text, sqlite3_column_bytes(statement, column)), true));
}

std::vector<CPlace> ReadPlaces(const CSqliteDatabase& db) {
    const char* const kQuery = "SELECT b.id, b.parent, b.position, b.type, b.title, p.url, b.guid "
                               "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), kQuery, -1, &statement, nullptr) != SQLITE_OK)
        db.Fail();
    std::vector<CPlace> places;
    CCharsetDecoder utf8("UTF-8");
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        places.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
                          sqlite3_column_int64(statement, 2), sqlite3_column_int(statement, 3),
                          ColumnText(statement, 4, utf8), ColumnText(statement, 5, utf8),
                          ColumnText(statement, 6, utf8)});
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
    struct CFolder {
        size_t next;
        size_t end;
        std::string path;
    };
    auto enter = [&](std::vector<CFolder>& stack, long long folder, std::string path) {
        if (const auto run = children.find(folder);
            run != children.end() && walked.insert(folder).second)
            stack.push_back({run->second.first, run->second.second, std::move(path)});
    };
    for (const auto& [guid, name] : kRoots) {
        const auto root =
            std::find_if(places.begin(), places.end(), [&rootGuid = guid](const CPlace& place) {
                return place.m_strGuid == rootGuid;
            });
        if (root == places.end())
            continue;
        std::vector<CFolder> stack;
        enter(stack, root->m_id, Tr(name));
        while (!stack.empty()) {
            CFolder& folder = stack.back();
            if (folder.next == folder.end) {
                stack.pop_back();
                continue;
            }
            CPlace& place = places[folder.next++];
            if (place.m_type == kTypeBookmark)
                bookmarks.push_back(
                    {std::move(place.m_strTitle), std::move(place.m_strUrl), folder.path});
            else
                enter(stack, place.m_id,
                      folder.path + std::string(kFolderSeparator) + place.m_strTitle);
        }
    }
    return bookmarks;
}

} // namespace

CBookmarks ReadFirefoxPlaces(const std::string& profileFolder, CProgress* pProgress) {
    std::vector<CPlace> places;
    {
        const CPlacesCopy copy(profileFolder, pProgress);
        const CSqliteDatabase db(copy.Database(),
                                 Tr("Firefoxのブックマーク（places.sqlite）を読み込めません。"),
                                 pProgress);
        places = ReadPlaces(db);
    }
    return WalkInExportOrder(places);
}

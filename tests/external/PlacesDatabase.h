/*
 * Builds a places.sqlite through the SQLite C API. The constructor opens the connection and, on
 * request, runs the schema and inserts the root folders; Item and Bookmark then add rows, and Exec
 * and TryExec run other SQL. SQLite numbers the rows, so the roots have to be the first ones
 * inserted for their ids to match Root. A failed step is recorded as a gtest expectation and the
 * test goes on. The connection closes with the object, so a test that needs the file closed ends
 * the object's scope first.
 */
#pragma once

// A places.sqlite with the tables and roots Firefox makes, for the reader's tests.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

class CPlacesDatabase {
public:
    // The roots' ids, as Firefox numbers them.
    enum Root { ROOT = 1, MENU = 2, TOOLBAR = 3, TAGS = 4, UNFILED = 5, MOBILE = 6 };
    // These numbers are stored as they are in the type column of moz_bookmarks.
    enum Type { BOOKMARK = 1, FOLDER = 2, SEPARATOR = 3 };

    // Opens the database at path, making the tables and roots when bCreate.
    CPlacesDatabase(const std::string& path, bool bCreate) {
        // Opening makes a missing file but not a missing folder, so the folder of path must exist
        // before.
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        if (!bCreate)
            return;
        // The schema has no IF NOT EXISTS, so bCreate is for a file that does not hold these
        // tables yet.
        Exec(kSchema);
        // Each pair is the guid and the title, in the order of the ids in Root.
        const char* const roots[][2] = {{"root________", ""},        {"menu________", "menu"},
                                        {"toolbar_____", "toolbar"}, {"tags________", "tags"},
                                        {"unfiled_____", "unfiled"}, {"mobile______", "mobile"}};
        // The empty table numbers its rows from 1, so i = 0 gets id 1 (ROOT) and i = 3 gets id 4
        // (TAGS). The first row has parent 0; the others lie under ROOT at position i - 1, which
        // puts MOBILE (i = 5) at position 4.
        for (int i = 0; i < 6; ++i)
            Item(FOLDER, i == 0 ? 0 : ROOT, i == 0 ? 0 : i - 1, roots[i][1], 0, roots[i][0]);
    }
    ~CPlacesDatabase() { sqlite3_close(m_db); }
    // Two copies would close the same connection twice.
    CPlacesDatabase(const CPlacesDatabase&) = delete;
    CPlacesDatabase& operator=(const CPlacesDatabase&) = delete;

    void Exec(const std::string& sql) { EXPECT_EQ(TryExec(sql), SQLITE_OK) << " in " << sql; }
    // Gives back SQLite's result code for a caller that handles failure itself. The text may hold
    // several statements: they run in order up to the first that fails.
    int TryExec(const std::string& sql) {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // A row of moz_bookmarks; its id.
    long long Item(int type, long long parent, int position, const std::string& title,
                   long long fk = 0, const std::string& guid = "") {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid, "
                           "dateAdded, lastModified) VALUES (?, ?, ?, ?, ?, ?, 0, 0)",
                           -1, &statement, nullptr);
        sqlite3_bind_int(statement, 1, type);
        // A parameter left unbound is NULL, so fk 0 stores no reference to a place, and an empty
        // title below is stored as NULL too.
        if (fk)
            sqlite3_bind_int64(statement, 2, fk);
        sqlite3_bind_int64(statement, 3, parent);
        sqlite3_bind_int(statement, 4, position);
        if (!title.empty())
            sqlite3_bind_text(statement, 5, title.c_str(), -1, SQLITE_TRANSIENT);
        // The guid index is unique, so a row without a guid of its own takes the next number of
        // the shared counter, as in "g7".
        const std::string id = guid.empty() ? "g" + std::to_string(++s_nGuid) : guid;
        // SQLITE_TRANSIENT has SQLite copy the text during the call.
        sqlite3_bind_text(statement, 6, id.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        // The id column is an INTEGER PRIMARY KEY and so the rowid itself.
        return sqlite3_last_insert_rowid(m_db);
    }

    // A bookmark of url in folder parent: a row of moz_places and one of moz_bookmarks.
    long long Bookmark(long long parent, int position, const std::string& title,
                       const std::string& url) {
        // Two bookmarks may share a url, but moz_places holds it once: the second insert is
        // ignored and still ends with SQLITE_DONE.
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT OR IGNORE INTO moz_places (url, guid, url_hash) "
                           "VALUES (?, ?, 0)",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, url.c_str(), -1, SQLITE_TRANSIENT);
        const std::string guid = "p" + std::to_string(++s_nGuid);
        sqlite3_bind_text(statement, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        // The id is looked up by url because an ignored insert leaves the last insert rowid at
        // some earlier row.
        sqlite3_prepare_v2(m_db, "SELECT id FROM moz_places WHERE url = ?", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, url.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        // The value has to be taken before the statement is finalized, as its row goes with it.
        const long long place = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return Item(BOOKMARK, parent, position, title, place);
    }

private:
    // Firefox's tables as a current release makes them, the columns the reader does not use
    // included, so that its query meets the real shape.
    static constexpr const char* kSchema =
        "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT "
        "NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, "
        "alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, "
        "UNIQUE (prefix, host));"
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
        "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, "
        "typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, "
        "last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, "
        "url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT, "
        "site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), "
        "recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, "
        "recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);"
        "CREATE UNIQUE INDEX moz_places_url_uniqueindex ON moz_places (url);"
        "CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);"
        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT "
        "NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, "
        "folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, "
        "syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
        "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
        "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
        "CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);";

    sqlite3* m_db = nullptr;
    static inline int s_nGuid = 0; // guids are unique across every connection of a test
};

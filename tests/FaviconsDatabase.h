/*
 * Builds real SQLite files for tests to read back, through one connection held open for the
 * object's life. The schema given at construction picks both the tables that are made and the
 * statements that later add icons to them. Icon and RootIcon put their values through Insert,
 * which binds them by fixed position and hands back the connection's last row id, while Exec runs
 * plain SQL. SQLite errors checked here are non-fatal test failures, so the test runs on after
 * one. Gzipped stands apart and touches no database.
 */
#pragma once

// The icon databases the browsers keep beside their bookmarks, for the tests that read them:
// Firefox's favicons.sqlite and Chromium's Favicons, each in the shapes its releases made.

#include <sqlite3.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

// Bytes packed as gzip packs them, as browsers once kept some icons.
inline std::string Gzipped(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is taken after deflateInit2. A buffer of
    // this size lets a single deflate call with Z_FINISH complete.
    std::string packed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer to the bytes written; the rest is zero padding.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// The schema is not read from the file: whoever opens an existing database again must pass the one
// it was made with, as Icon chooses its SQL by it.
class CFaviconsDatabase {
public:
    // The values index kSchemas, so both must keep the same order.
    enum Schema {
        FIREFOX,            // today's favicons.sqlite
        FIREFOX_FIRST,      // as Firefox first made it, without the later columns
        CHROMIUM,           // an icon's pictures in favicon_bitmaps
        CHROMIUM_BITMAPLESS // before favicon_bitmaps: one picture in favicons
    };

    // Opens the database at path, making its tables when it has none.
    CFaviconsDatabase(const std::string& path, Schema schema) : m_schema(schema) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
        sqlite3_step(statement);
        // A file just created has no tables and counts 0. With anything in it the tables are left
        // as they are, so a second object on the same path adds to the rows already there.
        const bool bEmpty = sqlite3_column_int(statement, 0) == 0;
        // sqlite3_close refuses with SQLITE_BUSY while a statement is not finalized.
        sqlite3_finalize(statement);
        if (bEmpty)
            Exec(kSchemas[schema]);
    }
    ~CFaviconsDatabase() { sqlite3_close(m_db); }
    // A copy would close the same connection twice.
    CFaviconsDatabase(const CFaviconsDatabase&) = delete;
    CFaviconsDatabase& operator=(const CFaviconsDatabase&) = delete;

    // sqlite3_exec runs every statement in the text, which the schemas need: each holds several.
    void Exec(const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db) << " in " << sql;
    }

    // An icon of width pixels (0: the schema keeps none) for page, its bytes as given; its id.
    // Icons given the same iconUrl are one icon with a picture of each width.
    long long Icon(const std::string& page, int width, const std::string& bytes,
                   const std::string& iconUrl = "") {
        const std::string url = iconUrl.empty() ? page + "favicon.png" : iconUrl;
        long long icon = 0;
        switch (m_schema) {
        case FIREFOX:
        case FIREFOX_FIRST:
            // The hash column allows no NULL and has no default, so it is given a plain 0.
            icon = Insert("INSERT INTO moz_icons (icon_url, fixed_icon_url_hash, width, data) "
                          "VALUES (?1, 0, ?2, ?3)",
                          url, width, bytes);
            Insert("INSERT OR IGNORE INTO moz_pages_w_icons (page_url, page_url_hash) "
                   "VALUES (?1, 0)",
                   page);
            Insert("INSERT INTO moz_icons_to_pages (page_id, icon_id) SELECT id, ?2 FROM "
                   "moz_pages_w_icons WHERE page_url = ?1",
                   page, static_cast<int>(icon));
            return icon;
        case CHROMIUM:
            Insert("INSERT OR IGNORE INTO favicons (url) VALUES (?1)", url);
            // The width serves as the height too. The id returned is that of the picture's row in
            // favicon_bitmaps, not of the icon in favicons.
            icon = Insert("INSERT INTO favicon_bitmaps (icon_id, image_data, width, height) "
                          "SELECT id, ?3, ?2, ?2 FROM favicons WHERE url = ?1",
                          url, width, bytes);
            // Only ?1 and ?4 are used here; 0 and "" just fill the places between. NOT EXISTS
            // skips a page and icon already mapped to each other.
            Insert("INSERT INTO icon_mapping (page_url, icon_id) SELECT ?1, id FROM favicons "
                   "WHERE url = ?4 AND NOT EXISTS (SELECT 1 FROM icon_mapping m WHERE "
                   "m.page_url = ?1 AND m.icon_id = favicons.id)",
                   page, 0, "", url);
            return icon;
        case CHROMIUM_BITMAPLESS:
            // This table has no width column, so the width is bound to ?2, which the statement
            // never names, and is dropped.
            icon =
                Insert("INSERT INTO favicons (url, image_data) VALUES (?1, ?3)", url, width, bytes);
            Insert("INSERT INTO icon_mapping (page_url, icon_id) VALUES (?1, ?2)", page,
                   static_cast<int>(icon));
            return icon;
        }
        return icon;
    }

    // Firefox's own entry for a host's /favicon.ico, which no page names.
    void RootIcon(const std::string& iconUrl, int width, const std::string& bytes) {
        // Needs one of the Firefox schemas, as Chromium's have no moz_icons. The page tables get
        // no row.
        Insert("INSERT INTO moz_icons (icon_url, fixed_icon_url_hash, width, root, data) "
               "VALUES (?1, 0, ?2, 1, ?3)",
               iconUrl, width, bytes);
    }

private:
    // Binds text ?1, integer ?2, blob ?3 and text ?4 where the statement has them; the new
    // row's id.
    long long Insert(const char* sql, const std::string& text, int number = 0,
                     const std::string& blob = "", const std::string& text2 = "") {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
        // SQLite gives the highest parameter number, not how many are used: a statement with ?1
        // and ?3 counts 3, so ?2 is bound as well without harm.
        const int parameters = sqlite3_bind_parameter_count(statement);
        sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        if (parameters >= 2)
            sqlite3_bind_int(statement, 2, number);
        // The size is passed, so zero bytes inside a picture are kept, whereas the texts end at
        // their first one. An empty string is stored as a blob of no bytes, not as NULL.
        if (parameters >= 3)
            sqlite3_bind_blob(statement, 3, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
        if (parameters >= 4)
            sqlite3_bind_text(statement, 4, text2.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        // Means the new row only when one was added to a table with row ids. After an ignored
        // insert, or one into moz_icons_to_pages, it is still the id of an earlier insert.
        return sqlite3_last_insert_rowid(m_db);
    }

    // In the order of Schema. The two Firefox texts differ in flags and in the expire_ms of
    // moz_icons_to_pages, which no insert here names, so the same statements fit both.
    static constexpr const char* kSchemas[] = {
        "CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, "
        "fixed_icon_url_hash INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0, "
        "root INTEGER NOT NULL DEFAULT 0, color INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, "
        "flags INTEGER NOT NULL DEFAULT 0, data BLOB);"
        "CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, "
        "page_url_hash INTEGER NOT NULL);"
        "CREATE TABLE moz_icons_to_pages (page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, "
        "expire_ms INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (page_id, icon_id)) WITHOUT ROWID;",
        "CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, "
        "fixed_icon_url_hash INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0, "
        "root INTEGER NOT NULL DEFAULT 0, color INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, "
        "data BLOB);"
        "CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, "
        "page_url_hash INTEGER NOT NULL);"
        "CREATE TABLE moz_icons_to_pages (page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, "
        "PRIMARY KEY (page_id, icon_id)) WITHOUT ROWID;",
        "CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE favicons (id INTEGER PRIMARY KEY, url LONGVARCHAR NOT NULL, "
        "icon_type INTEGER DEFAULT 1);"
        "CREATE TABLE favicon_bitmaps (id INTEGER PRIMARY KEY, icon_id INTEGER NOT NULL, "
        "last_updated INTEGER DEFAULT 0, image_data BLOB, width INTEGER DEFAULT 0, "
        "height INTEGER DEFAULT 0, last_requested INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE icon_mapping (id INTEGER PRIMARY KEY, page_url LONGVARCHAR NOT NULL, "
        "icon_id INTEGER);",
        "CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE favicons (id INTEGER PRIMARY KEY, url LONGVARCHAR NOT NULL, "
        "last_updated INTEGER DEFAULT 0, image_data BLOB, icon_type INTEGER DEFAULT 1, "
        "sizes LONGVARCHAR);"
        "CREATE TABLE icon_mapping (id INTEGER PRIMARY KEY, page_url LONGVARCHAR NOT NULL, "
        "icon_id INTEGER REFERENCES favicons(id));",
    };

    sqlite3* m_db = nullptr;
    Schema m_schema;
};

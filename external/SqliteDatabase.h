#pragma once

#include "threads/Progress.h"

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A copy of a browser's database, opened to be read; every failure raises CExternalError with
// the given first line and the reason in Japanese, or CProgress::CCancelled when the progress
// was cancelled. Opened for writing because SQLite takes a copied log into the database.
class CSqliteDatabase {
public:
    CSqliteDatabase(const std::filesystem::path& path, std::string strCannotRead,
                    CProgress* pProgress = nullptr);
    ~CSqliteDatabase();
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;

    sqlite3* Handle() const { return m_db; }
    bool HasTable(std::string_view name) const;
    [[noreturn]] void Fail() const;

private:
    sqlite3* m_db = nullptr;
    std::string m_strCannotRead;
    CProgress* m_pProgress;
};

// One statement of a database, its values bound, never written into its text.
class CSqliteStatement {
public:
    CSqliteStatement(const CSqliteDatabase& db, const char* pszSql);
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // Parameters count from 1; a bound text is copied.
    void Bind(int nParameter, std::string_view text);
    void Bind(int nParameter, long long nValue);
    bool Step(); // true while it gives a row
    void Reset();

    long long Int(int nColumn) const;          // columns count from 0
    std::string_view Bytes(int nColumn) const; // a text or a blob, valid until the next step

private:
    const CSqliteDatabase& m_db;
    sqlite3_stmt* m_statement = nullptr;
};

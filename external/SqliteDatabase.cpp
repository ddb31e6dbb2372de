/*
 * Wraps a SQLite connection and its prepared statements, turning SQLite's result codes into
 * exceptions. A statement holds a reference to its database and reports through the database's
 * Fail, so the database must outlive it. The usual course is to prepare, bind, step while rows
 * come and read the columns of the current row, then reset before running the statement with new
 * values.
 */
#include "external/SqliteDatabase.h"
#include "os/Translate.h"

#include "external/ExternalError.h"
#include "os/SystemError.h"

#include <sqlite3.h>

#include <cerrno>

namespace {

// About a millisecond of SQLite's work between looks at the cancel.
constexpr int kStepsPerCancelCheck = 10000;

// Why SQLite failed, in Japanese; what it says of a cause not named here goes in brackets.
std::string DatabaseErrorText(sqlite3* db) {
    switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Tr("データベースがほかのプログラムに使われています。");
    case SQLITE_NOTADB:
        return Tr("データベースのファイルではありません。");
    case SQLITE_CORRUPT:
        return Tr("データベースが壊れています。");
    case SQLITE_NOMEM:
        return SystemErrorText(ENOMEM);
    case SQLITE_FULL:
        return SystemErrorText(ENOSPC);
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return SystemErrorText(EACCES);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // SQLite keeps the system's error number for a failed open or read; 0 means it has none to
        // give.
        if (const int osError = sqlite3_system_errno(db); osError != 0)
            return SystemErrorText(osError);
        return Tr("データベースを読めません。");
    default:
        return Format(Tr("データベースのエラーが発生しました (%s)。"), sqlite3_errmsg(db));
    }
}

// Non-zero stops the statement.
int IsCancelled(void* pProgress) {
    // The stopped statement makes sqlite3_step return an error, Step calls Fail, and Fail raises
    // the cancel.
    return static_cast<CProgress*>(pProgress)->IsCancelled();
}

} // namespace

CSqliteDatabase::CSqliteDatabase(const std::filesystem::path& path, std::string strCannotRead,
                                 CProgress* pProgress)
    : m_strCannotRead(std::move(strCannotRead)), m_pProgress(pProgress) {
    // Without SQLITE_OPEN_CREATE, a missing file is an error and not a new, empty database.
    const int result = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK)
        Fail();
    if (pProgress)
        sqlite3_progress_handler(m_db, kStepsPerCancelCheck, IsCancelled, pProgress);
}

CSqliteDatabase::~CSqliteDatabase() {
    sqlite3_close(m_db);
}

bool CSqliteDatabase::HasTable(std::string_view name) const {
    CSqliteStatement statement(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                      "name = ?");
    statement.Bind(1, name);
    return statement.Step();
}

void CSqliteDatabase::Fail() const {
    // Looked at first, since a cancelled statement would otherwise be reported as a database
    // error.
    if (m_pProgress)
        m_pProgress->ThrowIfCancelled();
    // SQLite leaves the handle null when it had no memory for the connection itself.
    throw CExternalError(m_strCannotRead + "\n" +
                         (m_db ? DatabaseErrorText(m_db) : SystemErrorText(ENOMEM)));
}

CSqliteStatement::CSqliteStatement(const CSqliteDatabase& db, const char* pszSql) : m_db(db) {
    if (sqlite3_prepare_v2(db.Handle(), pszSql, -1, &m_statement, nullptr) != SQLITE_OK)
        db.Fail();
}

CSqliteStatement::~CSqliteStatement() {
    sqlite3_finalize(m_statement);
}

void CSqliteStatement::Bind(int nParameter, std::string_view text) {
    if (sqlite3_bind_text64(m_statement, nParameter, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        m_db.Fail();
}

void CSqliteStatement::Bind(int nParameter, long long nValue) {
    if (sqlite3_bind_int64(m_statement, nParameter, nValue) != SQLITE_OK)
        m_db.Fail();
}

bool CSqliteStatement::Step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_db.Fail();
    return false;
}

// A reset alone keeps the bound values. Cleared, a parameter that is not bound again reads as NULL
// instead of the last run's value.
void CSqliteStatement::Reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

long long CSqliteStatement::Int(int nColumn) const {
    return sqlite3_column_int64(m_statement, nColumn);
}

// The length is asked for after the pointer, so that it fits the form just fetched. NULL and an
// empty value both come back as an empty view.
std::string_view CSqliteStatement::Bytes(int nColumn) const {
    const void* bytes = sqlite3_column_blob(m_statement, nColumn);
    return bytes ? std::string_view(static_cast<const char*>(bytes),
                                    static_cast<size_t>(sqlite3_column_bytes(m_statement, nColumn)))
                 : std::string_view();
}

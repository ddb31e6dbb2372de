#include "external/PlacesCopy.h"
#include "os/Translate.h"

#include "external/ExternalError.h"
#include "external/SourceFile.h"
#include "os/SystemError.h"
#include "os/VisibleName.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

const char* const kFolderPrefix = "quivermark-places-";
// A database takes about its size on disk; a compressing file system may keep it in a part
// of that. One far larger than its blocks is mostly holes, which a copy would fill.
constexpr std::uint64_t kHolesFactor = 16;
constexpr std::uint64_t kHolesAllowance = std::uint64_t(16) << 20;

std::string CannotRead(const fs::path& file) {
    return Format(Tr("Firefoxのブックマーク（%s）を読み込めません。"),
                  VisibleName(file.string()).c_str());
}

// Each of the user's own copy folders whose lock no process holds.
void RemoveAbandonedFolders(const fs::path& temp) {
    std::error_code error;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        struct stat named;
        if (!path.filename().string().starts_with(kFolderPrefix) ||
            ::lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat opened;
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0 && ::fstat(folder, &opened) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        ::close(folder);
    }
}

// A file's size and time of last change, or nothing for a missing file.
std::pair<uintmax_t, fs::file_time_type> Stamp(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? std::pair(uintmax_t(0), fs::file_time_type::min())
                 : std::pair(size, fs::last_write_time(path, error));
}

// Whether SQLite finds the copy torn: a write that came within the clock's grain of the copy
// leaves the stamps as they were. A file that is no database at all the reader reports.
bool IsTorn(const fs::path& database) {
    sqlite3* db = nullptr;
    bool bTorn = false;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            bTorn = !result || std::string_view(result) != "ok";
        }
        bTorn = bTorn || sqlite3_errcode(db) == SQLITE_CORRUPT;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return bTorn;
}

void RefuseHoles(const CSourceFile& source) {
    if (source.Size() > kHolesFactor * source.SizeOnDisk() + kHolesAllowance)
        source.Fail(Format(Tr("ディスク上では %1$s バイトしかないのに大きさが %2$s バイトある、"
                              "中身の大部分が空のファイルのため、コピーしません。"),
                           std::to_string(source.SizeOnDisk()).c_str(),
                           std::to_string(source.Size()).c_str()));
}

void Copy(CSourceFile& source, const fs::path& to) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        source.Fail(SystemErrorText(errno));
    for (std::string_view piece; !(piece = source.Read()).empty();) {
        while (!piece.empty()) {
            const ssize_t written = ::write(out, piece.data(), piece.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                const int error = errno;
                ::close(out);
                source.Fail(SystemErrorText(error));
            }
            piece.remove_prefix(static_cast<size_t>(written));
        }
    }
    ::close(out);
}

} // namespace

CPlacesCopy::CPlacesCopy(const fs::path& profileFolder, CProgress* pProgress,
                         std::string strDatabase)
    : m_strDatabase(std::move(strDatabase)) {
    MakeFolder();
    try {
        CopyWhole(profileFolder / m_strDatabase, pProgress);
    } catch (...) {
        RemoveFolder();
        throw;
    }
}

CPlacesCopy::~CPlacesCopy() {
    RemoveFolder();
}

void CPlacesCopy::RemoveFolder() {
    std::error_code error;
    fs::remove_all(m_folder, error);
    ::close(m_lock);
}

void CPlacesCopy::MakeFolder() {
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    RemoveAbandonedFolders(temp);
    // Another import's sweep may remove the folder before it is locked: then once more.
    for (int attempt = 0; attempt < 3 && m_lock < 0; ++attempt) {
        std::string pattern = (temp / kFolderPrefix).string() + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            break;
        const int folder = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        if (folder >= 0 && ::flock(folder, LOCK_EX) == 0 && ::fstat(folder, &status) == 0 &&
            status.st_nlink > 0) {
            m_folder = pattern;
            m_lock = folder;
        } else if (folder >= 0) {
            ::close(folder);
        }
    }
    if (m_lock < 0)
        throw CExternalError(
            Format(Tr("一時フォルダーを作れません: %s"), SystemErrorText(errno).c_str()));
}

// Taken again when the browser wrote to either file during the copy, which may then hold
// half of a checkpoint, or have failed as a file shrank or went under it; and when SQLite
// finds the copy torn all the same. A source that stays torn, copy after copy, is damaged.
void CPlacesCopy::CopyWhole(const fs::path& database, CProgress* pProgress) const {
    constexpr int kAttempts = 20;
    constexpr int kTornAttempts = 3;
    const fs::path log = fs::path(database) += "-wal";
    int nTorn = 0;
    for (int attempt = 1;; ++attempt) {
        const auto stamps = std::pair(Stamp(database), Stamp(log));
        std::exception_ptr failure;
        try {
            CopyOnce(database, log, pProgress);
        } catch (const CExternalError&) {
            failure = std::current_exception();
        }
        if (std::pair(Stamp(database), Stamp(log)) == stamps) {
            if (failure)
                std::rethrow_exception(failure);
            if (!IsTorn(Database()))
                return;
            if (++nTorn == kTornAttempts)
                throw CExternalError(CannotRead(database) + Tr("\nデータベースが壊れています。"));
        }
        if (attempt == kAttempts)
            throw CExternalError(
                CannotRead(database) +
                Tr("\nFirefoxが書き込み続けています。しばらくしてからもう一度取り込んで"
                   "ください。"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CPlacesCopy::CopyOnce(const fs::path& database, const fs::path& log,
                           CProgress* pProgress) const {
    CSourceFile source(database.string(), CannotRead(database), pProgress);
    std::optional<CSourceFile> sourceLog =
        CSourceFile::OpenIfPresent(log.string(), CannotRead(log), pProgress);
    RefuseHoles(source);
    if (sourceLog)
        RefuseHoles(*sourceLog);
    if (pProgress)
        pProgress->SetTotal(source.Size() + (sourceLog ? sourceLog->Size() : 0));
    Copy(source, Database());
    // Without a log beside it, everything is in the database itself.
    const fs::path copiedLog = m_folder / (m_strDatabase + "-wal");
    if (sourceLog) {
        Copy(*sourceLog, copiedLog);
    } else {
        std::error_code error;
        fs::remove(copiedLog, error);
    }
}

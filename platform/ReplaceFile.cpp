#include "platform/ReplaceFile.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path stands for: a symbolic link is followed, so that the file it points at
// is replaced and the link stays.
CString ResolvedPath(const CString& path) {
    char resolved[PATH_MAX];
    struct stat status;
    if (::lstat(path.GetString(), &status) == 0 && S_ISLNK(status.st_mode) &&
        ::realpath(path.GetString(), resolved))
        return CString(resolved);
    return path;
}

// The process that made "<file>.<pid>-<attempt>.tmp", our new file beside the file; 0 when
// the name is not of that form.
pid_t TempFileOwner(std::string_view name, std::string_view file) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= file.size() + 1 + kSuffix.size() || !name.starts_with(file) ||
        name[file.size()] != '.' || !name.ends_with(kSuffix))
        return 0;
    const std::string_view middle =
        name.substr(file.size() + 1, name.size() - file.size() - 1 - kSuffix.size());
    const char* end = middle.data() + middle.size();
    pid_t pid = 0;
    unsigned attempt = 0;
    const auto [dash, pidError] = std::from_chars(middle.data(), end, pid);
    if (pidError != std::errc() || dash == end || *dash != '-')
        return 0;
    const auto [last, attemptError] = std::from_chars(dash + 1, end, attempt);
    return attemptError == std::errc() && last == end ? pid : 0;
}

// A save killed between making its new file and the rename leaves that file behind. The
// next save of the same file removes those of processes that are gone (and of this one:
// it makes one new file at a time).
void RemoveStaleTempFiles(const CString& path) {
    namespace fs = std::filesystem;
    const fs::path target(path.str());
    const std::string file = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = TempFileOwner(it->path().filename().native(), file);
        if (owner > 0 && (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH)))
            ::unlink(it->path().c_str());
    }
}

} // namespace

CReplaceFile::CReplaceFile(const CString& path) : m_strPath(ResolvedPath(path)) {
    struct stat status;
    const bool bExists = ::stat(m_strPath.GetString(), &status) == 0;
    if (!bExists && errno != ENOENT)
        CFileException::ThrowOsError(errno, m_strPath);
    // A device or pipe is not a file to be replaced: the rename would put a file in its place.
    if (bExists && !S_ISREG(status.st_mode))
        CFileException::Throw(CFileException::badPath, m_strPath);
    if (bExists && !(status.st_mode & S_IWUSR))
        CFileException::Throw(CFileException::readOnly, m_strPath);

    // A name of our own beside the file: the rename must not cross file systems.
    RemoveStaleTempFiles(m_strPath);
    CFileException error;
    for (int attempt = 0;; ++attempt) {
        m_strTempPath =
            m_strPath +
            CString(("." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp")
                        .c_str());
        // Read as well as written: the signature of what was written is read back from it.
        const unsigned flags =
            CStdioFile::modeReadWrite | CStdioFile::modeCreateNew | CStdioFile::typeText;
        if (m_file.Open(m_strTempPath, flags, &error))
            break;
        if (error.m_lOsError != EEXIST || attempt == 100)
            CFileException::ThrowOsError(error.m_lOsError, m_strPath);
    }
    if (bExists && ::chmod(m_strTempPath.GetString(), status.st_mode & 07777) != 0) {
        const int osError = errno;
        m_file.Abort();
        ::unlink(m_strTempPath.GetString());
        CFileException::ThrowOsError(osError, m_strPath);
    }
}

CReplaceFile::~CReplaceFile() {
    if (m_bCommitted)
        return;
    m_file.Abort();
    ::unlink(m_strTempPath.GetString());
}

void CReplaceFile::WriteString(const CString& text) {
    try {
        m_file.WriteString(text);
    } catch (const CFileException& error) {
        CFileException::ThrowOsError(error.m_lOsError, m_strPath);
    }
}

void CReplaceFile::Commit() {
    try {
        m_file.Flush();
        m_signature = m_file.GetSignature();
        m_file.Close();
    } catch (const CFileException& error) {
        CFileException::ThrowOsError(error.m_lOsError, m_strPath);
    }
    if (::rename(m_strTempPath.GetString(), m_strPath.GetString()) != 0)
        CFileException::ThrowOsError(errno, m_strPath);
    m_bCommitted = true;
}

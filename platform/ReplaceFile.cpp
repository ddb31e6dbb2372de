#include "platform/ReplaceFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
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
    CFileException error;
    for (int attempt = 0;; ++attempt) {
        m_strTempPath =
            m_strPath +
            CString(("." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp")
                        .c_str());
        const unsigned flags =
            CStdioFile::modeWrite | CStdioFile::modeCreateNew | CStdioFile::typeText;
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
        m_file.Close();
    } catch (const CFileException& error) {
        CFileException::ThrowOsError(error.m_lOsError, m_strPath);
    }
    if (::rename(m_strTempPath.GetString(), m_strPath.GetString()) != 0)
        CFileException::ThrowOsError(errno, m_strPath);
    m_bCommitted = true;
}

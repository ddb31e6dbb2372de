#include "os/ReplaceFile.h"

#include "os/FileException.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kSuffix = ".tmp";
// A save takes seconds at most; an hour leaves room for clocks of synced machines that
// differ.
constexpr time_t kStaleSeconds = 60 * 60;

// The process that made "<file>.<pid>-<random hex>.tmp", our new file beside the file; 0
// when the name is not of that form.
pid_t TempFileOwner(std::string_view name, std::string_view file) {
    if (name.size() <= file.size() + 1 + kSuffix.size() || !name.starts_with(file) ||
        name[file.size()] != '.' || !name.ends_with(kSuffix))
        return 0;
    const std::string_view middle =
        name.substr(file.size() + 1, name.size() - file.size() - 1 - kSuffix.size());
    const char* end = middle.data() + middle.size();
    pid_t pid = 0;
    unsigned long long random = 0;
    const auto [dash, pidError] = std::from_chars(middle.data(), end, pid);
    if (pidError != std::errc() || dash == end || *dash != '-')
        return 0;
    const auto [last, randomError] = std::from_chars(dash + 1, end, random, 16);
    return randomError == std::errc() && last == end ? pid : 0;
}

// A save killed between making its new file and the rename leaves that file behind. The
// next save of the same file removes those of processes that are gone (and of this one:
// it makes one new file at a time), when they are ours and old. A sync tool brings in the
// new files of saves on other machines, whose process ids mean nothing here; such a file is
// fresh, and its save may be renaming it over the file right now.
void RemoveStaleTempFiles(const CFolderEntry& entry) {
    const int folder = ::openat(entry.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = folder >= 0 ? ::fdopendir(folder) : nullptr;
    if (!listing) {
        if (folder >= 0)
            ::close(folder);
        return;
    }
    while (const dirent* item = ::readdir(listing)) {
        const pid_t owner = TempFileOwner(item->d_name, entry.Name());
        struct stat status;
        if (owner > 0 && (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH)) &&
            ::fstatat(entry.Folder(), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            status.st_mtime < ::time(nullptr) - kStaleSeconds)
            ::unlinkat(entry.Folder(), item->d_name, 0);
    }
    ::closedir(listing);
}

void RunTestStep(const std::function<void()>& step) {
    if (step)
        step();
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// "<file>.<pid>-<16 random hex digits>.tmp": another user cannot make the name first.
std::string TempName(const std::string& file) {
    std::uint64_t random = 0;
    if (const auto& testRandom = CReplaceFile::s_testSeam.random)
        random = testRandom();
    else if (::getrandom(&random, sizeof random, 0) != sizeof random)
        CFileException::ThrowOsError(errno, CString(file));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return file + "." + std::to_string(::getpid()) + "-" + hex + std::string(kSuffix);
}

// The mode a new file gets, from the process's file mode mask. Read from /proc, since
// setting the mask to read it would briefly change it for every thread.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

std::string Attribute(int fd, const char* name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return {};
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t read = ::fgetxattr(fd, name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<size_t>(read));
            return value;
        }
        if (errno != ERANGE)
            return {};
    }
}

// Every extended attribute of an open file, ACLs among them.
std::vector<std::pair<std::string, std::string>> Attributes(int fd, const CString& path) {
    std::string names(1024, '\0');
    ssize_t size;
    while ((size = ::flistxattr(fd, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 2);
    if (size < 0 && errno != ENOTSUP)
        CFileException::ThrowOsError(errno, path);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (size_t at = 0; size > 0 && at < static_cast<size_t>(size);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        attributes.emplace_back(name, Attribute(fd, name.c_str()));
    }
    return attributes;
}

} // namespace

CReplaceFile::CReplaceFile(const CString& path, const Check& check) : m_entry(path) {
    if (m_entry.Exists()) {
        RunTestStep(s_testSeam.beforeOpen);
        m_replacedFd = m_entry.Open(O_RDONLY);
        m_replacedFile.Attach(m_replacedFd, m_entry.Path());
        if (::fstat(m_replacedFd, &m_replaced) != 0)
            CFileException::ThrowOsError(errno, m_entry.Path());
        if (!(m_replaced.st_mode & S_IWUSR))
            CFileException::Throw(CFileException::readOnly, m_entry.Path());
        m_attributes = Attributes(m_replacedFd, m_entry.Path());
        if (check)
            check(&m_replacedFile);
    } else {
        m_entry.RefuseLinkToNothing();
        if (check)
            check(nullptr);
    }
    RemoveStaleTempFiles(m_entry);
    MakeTempFile();
}

CReplaceFile::~CReplaceFile() {
    if (m_bCommitted || m_tempName.empty())
        return;
    m_file.Abort();
    // Only our own new file: another user may have put something else under its name.
    try {
        if (m_entry.CurrentIdentity(m_tempName) == m_written)
            ::unlinkat(m_entry.Folder(), m_tempName.c_str(), 0);
    } catch (const CFileException&) {
    }
}

// A name of our own beside the file (the rename must not cross file systems), never
// followed if another user made it a link, and readable by no one else while it is written.
void CReplaceFile::MakeTempFile() {
    for (int attempt = 0;; ++attempt) {
        m_tempName = TempName(m_entry.Name());
        m_tempFd = ::openat(m_entry.Folder(), m_tempName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_tempFd >= 0)
            break;
        if (errno != EEXIST || attempt == 100)
            CFileException::ThrowOsError(errno, m_entry.Path());
    }
    m_file.Attach(m_tempFd, m_entry.Path());
    m_file.HashWrites(&m_hash);
    m_written = m_file.GetStatus().m_identity;
}

void CReplaceFile::WriteString(const CString& text) {
    try {
        m_file.WriteString(text);
    } catch (const CFileException& error) {
        Rethrow(error);
    }
}

void CReplaceFile::WriteBytes(std::string_view bytes) {
    try {
        m_file.WriteBytes(bytes);
    } catch (const CFileException& error) {
        Rethrow(error);
    }
}

void CReplaceFile::WriteLines(size_t nLines, const LineAt& lineAt) {
    try {
        m_file.WriteLines(nLines, lineAt);
    } catch (const CFileException& error) {
        Rethrow(error);
    }
}

void CReplaceFile::Commit() {
    try {
        m_file.Flush();
        // Only once the content is whole: this may give the file to another owner. The
        // folder's sync below makes these changes durable along with the rename.
        KeepAttributes();
        m_signature = CFileSignature::OfWrittenFile(m_tempFd, m_hash);
        m_file.Close();
        ConfirmNames();
        RunTestStep(s_testSeam.beforeRename);
        PutInPlace();
    } catch (const CFileException& error) {
        Rethrow(error);
    }
    // The rename is an entry of the folder: on disk only once the folder is. EINVAL: a file
    // system that cannot sync folders.
    if (::fsync(m_entry.Folder()) != 0 && errno != EINVAL)
        CFileException::ThrowOsError(errno, m_entry.Path());
    m_replacedFile.AbortInBackground();
}

// Our new file is still ours, and the name still stands for the file that was checked,
// unchanged since (or for none, as it did).
void CReplaceFile::ConfirmNames() const {
    if (m_entry.CurrentIdentity(m_tempName) != m_written)
        CFileException::Throw(CFileException::newFileSwapped, m_entry.Path());
    struct stat now {};
    const bool bUnchanged =
        m_replacedFd < 0 ||
        (::fstat(m_replacedFd, &now) == 0 && now.st_size == m_replaced.st_size &&
         SameTime(now.st_mtim, m_replaced.st_mtim) && SameTime(now.st_ctim, m_replaced.st_ctim));
    if (!bUnchanged || m_entry.CurrentIdentity(m_entry.Name()) != Checked())
        CFileException::Throw(CFileException::changedOnDisk, m_entry.Path());
}

// The new file takes the name in the same step as the look at what the name stood for, so
// that of two saves that checked the same file only the first replaces it: the file it
// displaced (exchanged to the new file's name) or the name it found free must be the one
// checked, else the exchange is undone. File systems without these flags rename plainly,
// with the look after.
void CReplaceFile::PutInPlace() {
    const int folder = m_entry.Folder();
    const char* temp = m_tempName.c_str();
    const char* name = m_entry.Name().c_str();
    const unsigned flags = m_replaced.st_ino ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(folder, temp, folder, name, flags) == 0) {
        if (flags == RENAME_NOREPLACE) {
            m_bCommitted = true;
            return;
        }
        const bool bOurs = m_entry.CurrentIdentity(m_entry.Name()) == m_written;
        if (!bOurs || m_entry.CurrentIdentity(m_tempName) != Checked()) {
            ::renameat2(folder, temp, folder, name, RENAME_EXCHANGE);
            CFileException::Throw(bOurs ? CFileException::changedOnDisk
                                        : CFileException::newFileSwapped,
                                  m_entry.Path());
        }
        m_bCommitted = true;
        ::unlinkat(folder, temp, 0);
        return;
    }
    // EEXIST: a file came where there was none; ENOENT: the file checked went, or ours.
    if (errno == EEXIST || errno == ENOENT)
        CFileException::Throw(m_entry.CurrentIdentity(m_tempName) == m_written
                                  ? CFileException::changedOnDisk
                                  : CFileException::newFileSwapped,
                              m_entry.Path());
    if (errno != EINVAL && errno != ENOSYS)
        CFileException::ThrowOsError(errno, m_entry.Path());
    if (::renameat(folder, temp, folder, name) != 0)
        CFileException::ThrowOsError(errno, m_entry.Path());
    m_bCommitted = true;
    // Someone who swapped our new file for another between the look and the rename put
    // theirs in place: the save did not happen.
    if (m_entry.CurrentIdentity(m_entry.Name()) != m_written)
        CFileException::Throw(CFileException::newFileSwapped, m_entry.Path());
}

CFileIdentity CReplaceFile::Checked() const {
    return m_replaced.st_ino ? CFolderEntry::IdentityOf(m_replaced) : CFileIdentity();
}

// Set on the descriptor, never by path: a name can be swapped for a link to another file.
void CReplaceFile::KeepAttributes() {
    if (!m_replaced.st_ino) {
        if (::fchmod(m_tempFd, m_mode.value_or(NewFileMode())) != 0)
            CFileException::ThrowOsError(errno, m_entry.Path());
        return;
    }
    const mode_t mode = KeepOwner(m_replaced.st_mode & 07777);
    for (const auto& [name, value] : m_attributes) {
        // One the new file already has, as a security label, need not be set.
        if (value != Attribute(m_tempFd, name.c_str()) &&
            ::fsetxattr(m_tempFd, name.c_str(), value.data(), value.size(), 0) != 0)
            CFileException::ThrowOsError(errno, m_entry.Path());
    }
    // Last: an ACL sets the group's bits of the mode as well.
    if (::fchmod(m_tempFd, m_mode.value_or(mode)) != 0)
        CFileException::ThrowOsError(errno, m_entry.Path());
}

// Root gives the file back to its owner and group. Anyone may keep a group of their own;
// where the group cannot be kept, its permissions would go to another group, so there are
// none.
mode_t CReplaceFile::KeepOwner(mode_t mode) {
    struct stat temp;
    if (::fstat(m_tempFd, &temp) != 0)
        CFileException::ThrowOsError(errno, m_entry.Path());
    if (temp.st_uid != m_replaced.st_uid &&
        ::fchown(m_tempFd, m_replaced.st_uid, m_replaced.st_gid) == 0)
        return mode;
    if (temp.st_gid != m_replaced.st_gid && ::fchown(m_tempFd, -1, m_replaced.st_gid) != 0)
        return mode & ~S_IRWXG;
    return mode;
}

// Errors of the new file are told under the name of the file it replaces.
void CReplaceFile::Rethrow(const CFileException& error) const {
    throw CFileException(error.m_cause, error.m_lOsError, m_entry.Path(), error.m_nSizeLimit);
}

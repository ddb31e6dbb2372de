#pragma once

#include "os/FolderEntry.h"
#include "os/StdioFile.h"
#include "os/String.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes a text file anew without ever leaving it half written: the content goes to a new
// file in the same folder, which replaces the old one only once it is whole on disk. The
// path is resolved once (CFolderEntry); the file checked before the save is the one that
// is replaced. The replaced file keeps its mode, its owner and group where the user may
// give them (root), and its extended attributes, ACLs included; a missing file is created.
// The new file is readable by its owner alone until it is complete. A new file left by a
// save that was killed is removed by a save of the same file an hour later.
class CReplaceFile {
public:
    // Sees the file to be replaced, open for reading at its start (null when there is none
    // yet), before anything is written; it raises CFileException to refuse the save.
    using Check = std::function<void(CStdioFile* replaced)>;

    // Raises CFileException when the file is not a regular file, its owner may not write it
    // (even for root, as a read-only attribute would), check refuses it, or the new file
    // cannot be made.
    explicit CReplaceFile(const CString& path, const Check& check = {});
    ~CReplaceFile(); // without Commit: the new file is removed, the old one stays as it was
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    void WriteString(const CString& text);   // in text mode, as CStdioFile
    void WriteBytes(std::string_view bytes); // as they are, as CStdioFile
    void WriteLines(size_t nLines, const LineAt& lineAt);
    // Writing past the first nBytes raises CFileException (tooLarge); the old file stays.
    void LimitSize(std::uint64_t nBytes) { m_file.LimitSize(nBytes); }
    // The new file gets this mode, whatever the old one had: a file for its owner alone.
    void SetMode(mode_t mode) { m_mode = mode; }
    // Raises CFileException and keeps the old file, also when the name came to stand for
    // another file than the one checked or that file changed: of two saves that checked one
    // file, only the first replaces it. Once it returns the new file is on disk, the
    // folder's entry included.
    void Commit();
    // The version of the file that Commit put in place.
    const CFileSignature& GetSignature() const { return m_signature; }

    // For tests: what another program does at the moments a save leaves open to it, and the
    // random part of the new file's names. The program sets none of them.
    struct Seam {
        std::function<void()> beforeOpen;   // the name looked at, the file not yet opened
        std::function<void()> beforeRename; // the names confirmed, the new file not yet in place
        std::function<std::uint64_t()> random;
    };
    static inline Seam s_testSeam;

private:
    void MakeTempFile();
    mode_t KeepOwner(mode_t mode);
    void KeepAttributes();
    void ConfirmNames() const;
    void PutInPlace();
    CFileIdentity Checked() const;
    [[noreturn]] void Rethrow(const CFileException& error) const;

    CFolderEntry m_entry;
    struct stat m_replaced {}; // the file checked; st_ino 0 when there is none
    std::vector<std::pair<std::string, std::string>> m_attributes; // its extended attributes
    // Open on it until the end: the rename must not replace it once it changed.
    CStdioFile m_replacedFile;
    int m_replacedFd = -1; // owned by m_replacedFile
    std::string m_tempName;
    int m_tempFd = -1;   // owned by m_file
    CContentHash m_hash; // of what m_file writes
    CStdioFile m_file;
    CFileIdentity m_written; // the new file
    CFileSignature m_signature;
    bool m_bCommitted = false;
    std::optional<mode_t> m_mode;
};

#pragma once

#include "platform/StdioFile.h"
#include "platform/String.h"

// Writes a text file anew without ever leaving it half written: the content goes to a new
// file in the same folder, which replaces the old one only once it is whole on disk. The
// replaced file keeps its mode; a missing file is created. A new file left by a save that
// was killed is removed by the next save of the same file.
class CReplaceFile {
public:
    // Raises CFileException when the file exists but its owner may not write it (even for
    // root, as a read-only attribute would), or the new file cannot be made.
    explicit CReplaceFile(const CString& path);
    ~CReplaceFile(); // without Commit: the new file is removed, the old one stays as it was
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    void WriteString(const CString& text); // in text mode, as CStdioFile
    void Commit();                         // raises CFileException and keeps the old file
    // The version of the file that Commit put in place.
    const CFileSignature& GetSignature() const { return m_signature; }

private:
    CString m_strPath;
    CString m_strTempPath;
    CStdioFile m_file;
    CFileSignature m_signature;
    bool m_bCommitted = false;
};

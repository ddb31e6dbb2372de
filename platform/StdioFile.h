#pragma once

#include "platform/FileException.h"
#include "platform/FileSignature.h"
#include "platform/FileStatus.h"
#include "platform/String.h"

#include <memory>
#include <string>
#include <string_view>

// A file in text mode as the Windows original wrote it: "\n" is written as CR LF, LF or
// CR LF ends a line when reading, and a byte 0x1A ends the file. Every other byte passes
// through unchanged. Read and write failures raise CFileException.
class CStdioFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        modeCreate = 0x1000,     // create a missing file; empties an existing one unless...
        modeNoTruncate = 0x2000, // ...this is given as well
        typeText = 0x4000,
    };

    CStdioFile();
    ~CStdioFile(); // closes an open file, writing what is buffered, ignoring failures
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // False when the file cannot be opened; pError then tells why. The path is resolved
    // once (CFolderEntry), and only a regular file is opened.
    bool Open(const CString& path, unsigned nOpenFlags, CFileException* pError = nullptr);
    // Takes over an open descriptor of the file at path.
    void Attach(int fd, const CString& path);

    // The next line without its end. False, with line emptied, at the end of the file.
    bool ReadString(CString& line);
    // Once reading has ended: true when a 0x1A ended it before bytes other than line ends
    // and 0x1A, which reading left out. Reads the rest of the file to tell.
    bool TextAfterEnd();
    void WriteString(const CString& text);
    void WriteLine(const CString& text); // as WriteString(text + "\n"), without joining them
    void SeekToBegin();
    // Writes what is buffered and waits until the file's content is on disk.
    void Flush();
    void Close();
    // Closes without writing what is buffered and without raising.
    void Abort();

    // Every byte written from now on also goes to hash, which must outlive the file.
    void HashWrites(CContentHash* pHash) { m_pWriteHash = pHash; }
    // The open file's version, whatever has been read or written of it so far.
    CFileSignature GetSignature() const;
    // The absolute path of the open file.
    CString GetFilePath() const;
    CFileStatus GetStatus() const;
    static void Remove(const CString& path);

private:
    bool FillBuffer();
    void WriteBuffer();
    void Translate(std::string_view text);
    [[noreturn]] void ThrowLastError() const;

    int m_fd = -1;
    CString m_strFilePath;
    std::unique_ptr<char[]> m_readBuffer;
    size_t m_readPos = 0;
    size_t m_readEnd = 0;
    size_t m_controlZ = 0; // the buffer's first 0x1A, or m_readEnd when it holds none
    bool m_bEndOfFile = false;
    bool m_bEndedByControlZ = false; // the bytes after the 0x1A wait from m_readPos
    std::string m_lineBuffer;
    std::string m_writeBuffer;
    CContentHash* m_pWriteHash = nullptr;
};

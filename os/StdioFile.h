#pragma once

#include "os/FileException.h"
#include "os/FileSignature.h"
#include "os/FileStatus.h"
#include "os/ParallelLines.h"
#include "os/String.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Reads the rest of the file as ReadString would, handing line n (counted from 0) to take.
    // Before each run of lines, makeRoom learns how many lines there are with it and about
    // how many the whole file holds. The lines of a long run are taken on several threads at
    // once, each line once. Each line is a view into the blocks returned, which the file
    // never reads into again: the views stay valid as long as the blocks, file or no file.
    using LineCounts = std::function<void(size_t nLines, size_t nLikely)>;
    using LineTaker = std::function<void(size_t nLine, std::string_view line)>;
    using Blocks = std::vector<std::shared_ptr<const char[]>>;
    Blocks ReadStrings(const LineCounts& makeRoom, const LineTaker& take);
    // Once reading has ended: true when a 0x1A ended it before bytes other than line ends
    // and 0x1A, which reading left out. Reads the rest of the file to tell.
    bool TextAfterEnd();
    // Whether a NUL byte came before the end among the bytes read since the start.
    bool ReadNul() const { return m_bReadNul; }
    // Whether the last line read ended with neither a line feed nor a 0x1A, as the last line
    // of a file that another program has not finished writing does.
    bool LastLineUnended() const { return m_bLastLineUnended; }
    // Waits until the open file has not changed for quiet (since its last change, by the
    // clock), keeping the identity, size and time of version: false as soon as it no longer
    // does, or when it never settles within ten seconds.
    bool WaitUntilSettled(const CFileSignature& version, std::chrono::nanoseconds quiet) const;
    // Whether the file system keeps no blocks for some stretch of the file before its end (a
    // hole, which reads as NUL bytes), without reading it.
    bool HasHoles() const;
    // Reading a file larger than nBytes, or writing past its first nBytes, raises
    // CFileException (tooLarge) from now on.
    void LimitSize(std::uint64_t nBytes) { m_nSizeLimit = nBytes; }
    void WriteString(const CString& text);
    // Writes the bytes as they are: "\n" stays a line feed alone, as Linux files end lines.
    void WriteBytes(std::string_view bytes);
    // WriteString(lineAt(n) + "\n") for each n below nLines, without joining them, the bytes
    // put together on several threads.
    void WriteLines(size_t nLines, const LineAt& lineAt);
    void SeekToBegin();
    // Writes what is buffered and waits until the file's content is on disk.
    void Flush();
    void Close();
    // Closes without writing what is buffered and without raising.
    void Abort();
    // As Abort, the descriptor closed and the read buffer let go on a thread of its own: the
    // last close of a long file that has lost its last name, or the end of its mapping, frees
    // its blocks, which takes a while.
    void AbortInBackground();

    // Every byte written from now on also goes to hash, which must outlive the file.
    void HashWrites(CContentHash* pHash) { m_pWriteHash = pHash; }
    // The open file's version, whatever has been read or written of it so far: of the bytes
    // read, once they were all read from the start; a file past its size limit, or with
    // holes, is not read.
    CFileSignature GetSignature() const;
    // Whether the open file is that version (CFileSignature::IsVersionOf).
    bool IsVersion(const CFileSignature& version) const { return version.IsVersionOf(m_fd); }
    // The absolute path of the open file.
    CString GetFilePath() const;
    CFileStatus GetStatus() const;
    static void Remove(const CString& path);

private:
    bool FillBuffer();
    bool MapWholeFile();
    void ReadMapped(size_t count);
    void Filled(size_t count);
    void ThrowIfMappedBytesLost() const;
    [[noreturn]] void ThrowTooLarge() const;
    void NewBuffer(size_t nBytes);
    size_t BlockSize() const;
    size_t TakeWholeLines(size_t nFirst, const LineCounts& makeRoom, const LineTaker& take);
    size_t LinesLikely(size_t nLines) const;
    void WriteBuffer();
    void WriteOut(std::string_view bytes);
    [[noreturn]] void ThrowLastError() const;

    int m_fd = -1;
    CString m_strFilePath;
    // Shared with the blocks that ReadStrings returned, while their holder keeps them.
    std::shared_ptr<char[]> m_readBuffer;
    size_t m_nReadBufferSize = 0;
    bool m_bBufferMapped = false; // the buffer is the file's pages, never read into
    size_t m_readPos = 0;
    size_t m_readEnd = 0;
    size_t m_controlZ = 0; // the buffer's first 0x1A, or m_readEnd when it holds none
    bool m_bEndOfFile = false;
    bool m_bEndedByControlZ = false; // the bytes after the 0x1A wait from m_readPos
    bool m_bReadNul = false;
    bool m_bLastLineUnended = false;
    std::uint64_t m_nSizeLimit = UINT64_MAX;
    std::string m_lineBuffer;
    std::string m_writeBuffer;
    size_t m_notWrittenBack = 0; // bytes written since the disk was last given them
    CContentHash* m_pWriteHash = nullptr;
    std::unique_ptr<CContentHash> m_pReadHash; // of the bytes read since the start
    std::int64_t m_readFromNs = 0;             // when that start was
};

#pragma once

#include "os/FileSignature.h"
#include "os/FileStatus.h"
#include "os/String.h"
#include "store/UrlEntries.h"

#include <optional>
#include <thread>

// A list file read on a thread of its own while the program starts its window system, for
// the store made afterwards to take. Only a file that is ours and was read whole is kept;
// the store reads anything else itself, as it tells the user what it found. Nothing is
// written.
class CListReadAhead {
public:
    struct Read {
        CString m_strPath; // absolute
        CUrlEntries m_entries;
        bool m_bMaybeCut; // as CListRead's
        CFileSignature m_signature;
        CFileStatus m_status;
    };

    explicit CListReadAhead(const CString& path); // starts reading
    ~CListReadAhead();                            // waits for the reading to end
    CListReadAhead(const CListReadAhead&) = delete;
    CListReadAhead& operator=(const CListReadAhead&) = delete;

    // Once the reading has ended: what was read of the file at path, when that file is still
    // the version read (its identity, size and time); nothing otherwise.
    std::optional<Read> Take(const CString& path);

private:
    std::optional<Read> m_read;
    std::jthread m_reader;
};

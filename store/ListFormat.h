#pragma once

#include "os/String.h"
#include "store/UrlEntries.h"

#include <cstdint>
#include <span>

class CReplaceFile;
class CStdioFile;

// The list file: the header line, then each entry's title on a line of its own and its URL
// on the next, in list order.
inline const CString kListHeader("[QUIVERMARK LIST]");
// Whether a file that begins with line is a list file.
bool IsListHeader(const CString& line);
// A list of 10,000,000 entries is some 800 MB; a larger one would take the program gigabytes
// of memory to load.
constexpr std::uint64_t kListFileLimit = std::uint64_t(1) << 30;

// What a list file held, and whether another program may still have been writing it: its
// last line had no line end, or its last title no URL, which a file written whole never has.
struct CListRead {
    CUrlEntries m_entries;
    bool m_bMaybeCut = false;
};

// The entries of a list file read up to its header line: line 2k is entry k's title, line
// 2k + 1 its URL (empty when the file ends before it), as views into the file's bytes that
// the entries keep. Raises CStoreRefusal: notReadWhole when text follows a 0x1A in the middle,
// which the next save would lose, and notOurFileRead for a NUL byte, which no list holds, or a
// hole, which reads as them (refused before it is read).
CListRead ReadListEntries(CStdioFile& file);
// The header line, then the entries.
void WriteListFile(CReplaceFile& output, std::span<const CUrlEntry> entries);

/*
 * Reads a list file on another thread from the moment of construction, so that Take can hand it
 * over ready. Take joins that thread before it touches m_read, which is all that keeps the two
 * apart.
 */
#include "store/ListReadAhead.h"

#include "os/FolderEntry.h"
#include "os/StdioFile.h"
#include "store/ListFormat.h"

#include <utility>

namespace {

std::optional<CListReadAhead::Read> ReadIfOurs(const CString& path) {
    CStdioFile input;
    if (!input.Open(path, CStdioFile::modeRead | CStdioFile::typeText))
        return std::nullopt;
    // Set before the first line is read, so the limit holds for the header too.
    input.LimitSize(kListFileLimit);
    try {
        CString firstLine;
        if (!input.ReadString(firstLine) || !IsListHeader(firstLine))
            return std::nullopt;
        CListRead read = ReadListEntries(input);
        return CListReadAhead::Read{input.GetFilePath(), std::move(read.m_entries),
                                    read.m_bMaybeCut, input.GetSignature(), input.GetStatus()};
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

} // namespace

// The path is made absolute at once: the program may enter another folder meanwhile.
CListReadAhead::CListReadAhead(const CString& path)
    : m_reader([this, path = CFolderEntry::AbsolutePath(path)] { m_read = ReadIfOurs(path); }) {}

CListReadAhead::~CListReadAhead() = default;

std::optional<CListReadAhead::Read> CListReadAhead::Take(const CString& path) {
    // Not joinable any more at a second call.
    if (m_reader.joinable())
        m_reader.join();
    if (!m_read || m_read->m_strPath != CFolderEntry::AbsolutePath(path))
        return std::nullopt;
    // A file changed since it was read ahead is not given out as it was.
    if (!CFileSignature::OfPathUnread(path).SameStamps(m_read->m_signature))
        return std::nullopt;
    // Moved out and emptied: a read is given once, and a later Take finds nothing.
    return std::exchange(m_read, std::nullopt);
}

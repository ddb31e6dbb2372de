#pragma once

#include "os/StdioFile.h"
#include "store/UrlEntry.h"
#include "threads/Parallel.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// The entries of a list, in list order, with the blocks of the list file that their texts are
// views into: the blocks go wherever the entries go and are freed with them, and an entry
// leaves the list only as a copy, which owns its texts.
class CUrlEntries {
public:
    using Entries = std::vector<CUrlEntry, CTouchedAllocator<CUrlEntry>>;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t capacity() const { return m_entries.capacity(); }
    void reserve(std::size_t n) { m_entries.reserve(n); }
    void resize(std::size_t n) { m_entries.resize(n); }
    CUrlEntry& operator[](std::size_t i) { return m_entries[i]; }
    const CUrlEntry& operator[](std::size_t i) const { return m_entries[i]; }
    Entries::iterator begin() { return m_entries.begin(); }
    Entries::iterator end() { return m_entries.end(); }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }
    operator std::span<const CUrlEntry>() const { return m_entries; }

    void Insert(std::size_t i, CUrlEntry entry) {
        m_entries.insert(m_entries.begin() + i, std::move(entry));
    }
    void Append(CUrlEntry entry) { m_entries.push_back(std::move(entry)); }
    void Erase(std::size_t i) { m_entries.erase(m_entries.begin() + i); }

    // Entry i's title or URL becomes text, which lies in blocks that the list keeps (Keep):
    // the lines of a file read. Different entries may be given their views on several
    // threads at once.
    void ViewTitle(std::size_t i, std::string_view text) { m_entries[i].m_title = text; }
    void ViewUrl(std::size_t i, std::string_view text) { m_entries[i].m_url = text; }
    void Keep(CStdioFile::Blocks blocks);
    // The blocks that are a mapped file's pages copied into memory, on threads of their own:
    // until then another program's write to the file in place reaches the texts.
    void CopyIntoMemory() const;
    // Whether some text read as zeros, as it lay in a mapped file's pages that another program
    // cut from the file before they were copied.
    bool BytesLost() const;

private:
    Entries m_entries;
    CStdioFile::Blocks m_blocks;
};

#pragma once

#include "os/String.h"

#include <memory>
#include <string_view>

class CUrlEntries;

// One bookmark: a title and the URL it opens. Its texts are either its own or views into the
// blocks of the list file that its list (CUrlEntries) keeps: only that list gives an entry
// views, and an entry copied anywhere owns its texts. No virtual functions: a million of them
// lie in one array, where a table pointer would add 8 bytes to each.
class CUrlEntry {
public:
    CUrlEntry() = default;
    CUrlEntry(std::string_view title, std::string_view url);
    CUrlEntry(const CUrlEntry& other);
    CUrlEntry& operator=(const CUrlEntry& other);
    CUrlEntry(CUrlEntry&& other) noexcept;
    CUrlEntry& operator=(CUrlEntry&& other) noexcept;

    CString GetTitle() const { return CString(m_title); }
    CString GetUrl() const { return CString(m_url); }
    // Without a copy, for searches that read every entry: valid until the entry changes or
    // goes, whatever happens to the other entries.
    std::string_view Title() const { return m_title; }
    std::string_view Url() const { return m_url; }

private:
    friend class CUrlEntries;

    std::string_view m_title;
    std::string_view m_url;
    std::unique_ptr<char[]> m_own; // the texts, when they are the entry's own
};

#pragma once

#include "platform/Parallel.h"
#include "platform/String.h"

#include <utility>
#include <vector>

// One bookmark: a title and the URL it opens. No virtual functions: a million of them lie in
// one array, where a table pointer would add 8 bytes to each.
class CUrlEntry {
public:
    CUrlEntry() = default;
    CUrlEntry(CString title, CString url);

    CString GetTitle() const { return m_strTitle; }
    CString GetUrl() const { return m_strUrl; }
    // Without a copy, for searches that read every entry.
    const CString& Title() const { return m_strTitle; }
    const CString& Url() const { return m_strUrl; }
    void SetTitle(CString title) { m_strTitle = std::move(title); }
    void SetUrl(CString url) { m_strUrl = std::move(url); }
    bool HasTitle(const CString& title) const { return m_strTitle == title; }
    bool HasUrl(const CString& url) const { return m_strUrl == url; }

private:
    CString m_strUrl;
    CString m_strTitle;
};

// The entries of a list, in list order.
using CUrlEntries = std::vector<CUrlEntry, CTouchedAllocator<CUrlEntry>>;

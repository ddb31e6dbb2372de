#pragma once

#include "os/String.h"

class CUrlStore;

// A bookmark whose URL holds "%s" or "%S" is a search: its title, a blank and words open its
// URL with the words put in, "%s" as UTF-8 percent-encoded, "%S" as typed.
class CSearchKeyword {
public:
    // The search that Jump does with text, if any: text is no address and no title, but the
    // title of a search bookmark (the longest one it can be), blanks (half- or full-width),
    // and words.
    CSearchKeyword(const CUrlStore& store, const CString& text);

    bool IsSearch() const { return m_nEntry != 0; }
    int GetEntry() const { return m_nEntry; }
    const CString& GetWords() const { return m_strWords; }
    CString GetUrl() const { return m_strUrl; }

    // url with every "%s" and "%S" replaced by words.
    static CString FillIn(std::string_view url, const CString& words);

private:
    int m_nEntry = 0;
    CString m_strWords;
    CString m_strUrl;
};

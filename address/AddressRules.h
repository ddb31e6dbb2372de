#pragma once

#include "os/String.h"

// Tells an address from a bookmark title, and completes a typed address into a URL.
class CAddressRules {
public:
    CAddressRules();
    virtual ~CAddressRules() = default;

    // True when the text begins with a scheme and "://", with "ftp:" or with "mailto:"; the
    // text is tested untrimmed.
    bool IsAddress(CString text) const;
    // The trimmed text with "mailto:" or "http://" put in front where needed, and a final
    // "/" after a host that nothing follows (not for a page, an e-mail address, or a text
    // that the user ended with two blanks).
    CString Complete(CString text) const;

private:
    bool NamesPage(const CString& text) const;

    int m_nCount;
    CString m_strPageExtensions[6];
};

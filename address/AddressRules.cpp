#include "address/AddressRules.h"

namespace {

const CString kHttp("http://");
const CString kHttps("https://");
const CString kFtp("ftp:");
const CString kMailto("mailto:");

bool BeginsWith(const CString& text, const CString& prefix) {
    return text.Left(prefix.GetLength()) == prefix;
}

bool EndsWith(const CString& text, const CString& ending) {
    return text.Right(ending.GetLength()) == ending;
}

bool HasScheme(const CString& text) {
    return BeginsWith(text, kHttp) || BeginsWith(text, kHttps) || BeginsWith(text, kFtp) ||
           BeginsWith(text, kMailto);
}

} // namespace

// "htm" carries no dot, so that any text ending in those letters names a page.
CAddressRules::CAddressRules()
    : m_nCount(6), m_strPageExtensions{".shtml", ".phtml", ".html", "htm", ".asp", ".cgi"} {}

bool CAddressRules::IsAddress(CString text) const {
    return HasScheme(text);
}

CString CAddressRules::Complete(CString text) const {
    if (text.IsEmpty())
        return text;
    // Two blanks at the end are the user's way of asking for no final "/".
    const bool bNoFinalSlash = EndsWith(text, "  ");
    text.TrimLeft();
    text.TrimRight();
    if (!HasScheme(text) && text.Find('@') >= 0)
        text = kMailto + text;
    if (!HasScheme(text))
        text = kHttp + text;
    if (!bNoFinalSlash && !NamesPage(text) && !BeginsWith(text, kMailto) && !EndsWith(text, "/"))
        text += "/";
    return text;
}

bool CAddressRules::NamesPage(const CString& text) const {
    for (int i = 0; i < m_nCount; ++i) {
        if (EndsWith(text, m_strPageExtensions[i]))
            return true;
    }
    return false;
}

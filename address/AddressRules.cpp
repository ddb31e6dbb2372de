#include "address/AddressRules.h"

#include <string>

namespace {

const CString kHttp("http://");
const CString kFtp("ftp:");
const CString kMailto("mailto:");

bool BeginsWith(const CString& text, const CString& prefix) {
    return text.Left(prefix.GetLength()) == prefix;
}

bool EndsWith(const CString& text, const CString& ending) {
    return text.Right(ending.GetLength()) == ending;
}

// Where the host begins: after a scheme's "://" (lower-case letters, digits, "+", "-", "."
// before it), or after "ftp:"; npos when the text begins with neither.
size_t HostStart(const CString& text) {
    const std::string& bytes = text.str();
    const size_t schemeEnd = bytes.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.");
    if (schemeEnd != 0 && schemeEnd != std::string::npos && bytes.compare(schemeEnd, 3, "://") == 0)
        return schemeEnd + 3;
    return BeginsWith(text, kFtp) ? kFtp.GetLength() : std::string::npos;
}

bool HasScheme(const CString& text) {
    return HostStart(text) != std::string::npos || BeginsWith(text, kMailto);
}

// A path, query or fragment after the host. These bytes are never part of a double-byte
// character, in UTF-8 or in CP932.
bool SomethingFollowsHost(const CString& text) {
    const size_t host = HostStart(text);
    return host != std::string::npos && text.str().find_first_of("/?#", host) != std::string::npos;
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
    if (!HasScheme(text) && text.Find('/') < 0 && text.Find('@') >= 0)
        text = kMailto + text;
    if (!HasScheme(text))
        text = kHttp + text;
    if (!bNoFinalSlash && !NamesPage(text) && !BeginsWith(text, kMailto) &&
        !SomethingFollowsHost(text) && !EndsWith(text, "/"))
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

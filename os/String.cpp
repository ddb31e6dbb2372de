#include "os/String.h"

#include <algorithm>
#include <cstring>

namespace {

CodePage g_codePage = CodePage::Utf8;

// CP932 lead bytes: 0x81-0x9F and 0xE0-0xFC; the byte after one belongs to the same character.
bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrimmedByte(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

} // namespace

void SetCodePage(CodePage codePage) {
    g_codePage = codePage;
}

CodePage GetCodePage() {
    return g_codePage;
}

CString::CString(const char* psz) : m_str(psz ? psz : "") {}

CString::CString(const char* pch, int nLength) : m_str(pch, std::max(nLength, 0)) {}

CString::CString(std::string str) : m_str(std::move(str)) {}

CString::CString(std::string_view text) : m_str(text) {}

CString CString::Left(int nCount) const {
    const auto count = static_cast<size_t>(std::clamp(nCount, 0, GetLength()));
    return CString(m_str.substr(0, count));
}

CString CString::Right(int nCount) const {
    const auto count = static_cast<size_t>(std::clamp(nCount, 0, GetLength()));
    return CString(m_str.substr(m_str.size() - count));
}

CString CString::LeftChars(int nCount) const {
    int end = 0;
    for (int nChars = 0; nChars < nCount && end < GetLength(); ++nChars)
        end = NextChar(end);
    return Left(end);
}

int CString::NextChar(int nAt) const {
    auto end = static_cast<size_t>(std::clamp(nAt, 0, GetLength()));
    if (end == m_str.size())
        return GetLength();
    const auto byte = static_cast<unsigned char>(m_str[end++]);
    if (g_codePage == CodePage::Cp932) {
        if (IsCp932LeadByte(byte) && end < m_str.size())
            ++end;
    } else {
        // UTF-8 trail bytes are 10xxxxxx.
        while (end < m_str.size() && (static_cast<unsigned char>(m_str[end]) & 0xC0) == 0x80)
            ++end;
    }
    return static_cast<int>(end);
}

int CString::Find(char ch) const {
    // In UTF-8 every byte of a multibyte character is 0x80 or above, so a byte search is exact.
    if (g_codePage == CodePage::Utf8 || static_cast<unsigned char>(ch) >= 0x80) {
        const auto pos = m_str.find(ch);
        return pos == std::string::npos ? -1 : static_cast<int>(pos);
    }
    for (size_t i = 0; i < m_str.size(); ++i) {
        if (m_str[i] == ch)
            return static_cast<int>(i);
        if (IsCp932LeadByte(static_cast<unsigned char>(m_str[i])))
            ++i;
    }
    return -1;
}

CString& CString::TrimLeft() {
    // Trail bytes of either code page are never white-space bytes, so bytes can be tested alone.
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), IsTrimmedByte);
    m_str.erase(m_str.begin(), first);
    return *this;
}

CString& CString::TrimRight() {
    const auto last = std::find_if_not(m_str.rbegin(), m_str.rend(), IsTrimmedByte);
    m_str.erase(last.base(), m_str.end());
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
}

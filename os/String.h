#pragma once

#include <string>
#include <string_view>

// The system code page that character-wise operations follow. UTF-8 is the code page
// of Linux desktops; CP932 (Shift-JIS) keeps the double-byte rules of the Windows original.
enum class CodePage { Utf8, Cp932 };
void SetCodePage(CodePage codePage);
CodePage GetCodePage();

// A counted byte string in the system code page. Lengths and positions count bytes;
// equality is byte-wise and case-sensitive.
class CString {
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* pch, int nLength);
    explicit CString(std::string str);
    explicit CString(std::string_view text);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // The first or last nCount bytes (all of them when the text is shorter).
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    // The first nCount characters of the code page (all of them when the text is shorter).
    CString LeftChars(int nCount) const;
    // The byte position just after the character that begins at byte nAt.
    int NextChar(int nAt) const;

    // Byte position of the first character equal to ch, walking by characters of the
    // code page so that a trail byte is never taken for ch; -1 when there is none.
    int Find(char ch) const;

    // Remove blank, tab, CR, LF, vertical tab and form feed only.
    CString& TrimLeft();
    CString& TrimRight();

    CString& operator+=(const CString& other);
    friend CString operator+(CString lhs, const CString& rhs) { return lhs += rhs; }
    bool operator==(const CString& other) const = default;

    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

private:
    std::string m_str;
};

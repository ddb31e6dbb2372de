#include "os/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <utility>

namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// One conversion between two code pages, kept open: opening one costs more than converting
// a title. Each thread keeps its own, as a conversion keeps its state in it.
class CConverter {
public:
    CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CConverter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // Appends the conversion of input to output; with bReplace, each byte that cannot be
    // converted becomes the replacement, else the first one ends it with false.
    bool Convert(std::string_view input, std::string& output, bool bReplace) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out);
            if (result != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            if (!bReplace)
                return false;
            output += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool FromUtf8(std::string_view utf8, CString& text) {
    if (IsAscii(utf8)) {
        text = CString(std::string(utf8));
        return true;
    }
    thread_local CConverter toUtf8("UTF-8", "UTF-8");
    thread_local CConverter toCp932("CP932", "UTF-8");
    std::string bytes;
    bytes.reserve(utf8.size());
    CConverter& converter = GetCodePage() == CodePage::Utf8 ? toUtf8 : toCp932;
    if (!converter.Convert(utf8, bytes, false))
        return false;
    text = CString(std::move(bytes));
    return true;
}

CString ShownFromUtf8(std::string_view utf8) {
    CString text;
    if (FromUtf8(utf8, text))
        return text;
    std::string ascii(utf8);
    for (char& ch : ascii)
        ch = static_cast<unsigned char>(ch) < 0x80 ? ch : '?';
    return CString(std::move(ascii));
}

std::string ToUtf8(const CString& text) {
    if (IsAscii(text.str()))
        return text.str();
    thread_local CConverter fromUtf8("UTF-8", "UTF-8");
    thread_local CConverter fromCp932("UTF-8", "CP932");
    std::string bytes;
    (GetCodePage() == CodePage::Utf8 ? fromUtf8 : fromCp932).Convert(text.str(), bytes, true);
    return bytes;
}

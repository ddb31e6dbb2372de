/*
 * Rewrites text so that hidden characters show as escapes. VisibleName does the work on UTF-8;
 * VisibleText converts to it and back around that call, and QuoteInMessage shortens the result.
 */
#include "os/VisibleName.h"
#include "os/CodePage.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace {

bool Hidden(UChar32 ch) {
    switch (u_charType(ch)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escape[16];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

} // namespace

std::string VisibleName(std::string_view name) {
    std::string visible;
    visible.reserve(name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 ch;
        // Moves i past one character, or past an ill-formed sequence with ch negative, so start to
        // i is what this round must write.
        U8_NEXT(bytes, i, length, ch);
        if (ch < 0) {
            for (int32_t k = start; k < i; ++k)
                AppendEscape(visible, "\\x%02X", bytes[k]);
        } else if (ch == '\\') {
            visible += "\\\\";
        } else if (ch == '\n') {
            visible += "\\n";
        } else if (ch == '\r') {
            visible += "\\r";
        } else if (ch == '\t') {
            visible += "\\t";
        } else if (!Hidden(ch)) {
            visible.append(name.substr(start, i - start));
        } else if (ch < 0x80) {
            AppendEscape(visible, "\\x%02X", static_cast<unsigned>(ch));
        } else {
            AppendEscape(visible, ch <= 0xFFFF ? "\\u%04X" : "\\U%08X", static_cast<unsigned>(ch));
        }
    }
    return visible;
}

CString VisibleText(const CString& text) {
    CString visible;
    // Escapes are ASCII, which every code page holds.
    return FromUtf8(VisibleName(ToUtf8(text)), visible) ? visible : text;
}

CString QuoteInMessage(const CString& text) {
    constexpr int kMaxQuotedChars = 200;
    const CString visible = VisibleText(text);
    // Cut after escaping, so the limit bounds what is shown: an ESC counts as the four characters
    // of \x1B. Cutting by characters never splits a multibyte one.
    const CString head = visible.LeftChars(kMaxQuotedChars);
    return head.GetLength() < visible.GetLength() ? head + "…" : visible;
}

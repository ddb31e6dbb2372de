#include "dialogs/MessageQuote.h"

namespace {
constexpr int kMaxQuotedChars = 200;
}

CString QuoteInMessage(const CString& text) {
    const CString head = text.LeftChars(kMaxQuotedChars);
    return head.GetLength() < text.GetLength() ? head + "…" : text;
}

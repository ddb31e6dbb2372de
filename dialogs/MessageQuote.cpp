/*
 * Shortens a text for a message after escaping it, so the limit counts escaped characters, not
 * original ones.
 */
#include "dialogs/MessageQuote.h"
#include "platform/VisibleName.h"

namespace {
constexpr int kMaxQuotedChars = 200;
}

CString QuoteInMessage(const CString& text) {
    const CString visible = VisibleText(text);
    const CString head = visible.LeftChars(kMaxQuotedChars);
    return head.GetLength() < visible.GetLength() ? head + "…" : visible;
}

#pragma once

#include "platform/String.h"

// A user's text as a message quotes it: escaped (VisibleText), its first 200 characters,
// then "…" when there are more. A box that laid out a whole 100 KB title took seconds to appear and
// spanned the screen.
CString QuoteInMessage(const CString& text);

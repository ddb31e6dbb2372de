#pragma once

#include "os/String.h"

#include <string>
#include <string_view>

// Between UTF-8, which other programs' files hold, and the system code page.
// False when utf8 is no UTF-8 or holds a character the code page cannot hold.
bool FromUtf8(std::string_view utf8, CString& text);
// The same for showing a name: when the code page cannot hold it, its ASCII characters alone,
// with "?" for every other byte.
CString ShownFromUtf8(std::string_view utf8);
// Bytes the code page does not define become U+FFFD.
std::string ToUtf8(const CString& text);

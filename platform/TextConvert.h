#pragma once

#include "os/String.h"

#include <string_view>

class QString;

// Between our texts in the system code page and Qt's: UTF-8, or CP932 (Shift_JIS).
QString ToQString(const CString& text);
QString ToQString(std::string_view text);
CString FromQString(const QString& text);

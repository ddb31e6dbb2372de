#pragma once

// What the windows show of a list: its titles, and texts printed as the user reads them.

#include "os/String.h"
#include "tests/ListFile.h"

#include <QStringList>

#include <ostream>

inline QStringList titlesOf(const Entries& entries) {
    QStringList titles;
    for (const auto& entry : entries)
        titles << QString::fromStdString(entry.first);
    return titles;
}

inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << text.str() << '"';
}

#pragma once

#include "os/String.h"

#include <cstdint>

class CReplaceFile;
class CStdioFile;

// The settings file: "[Browser]", the browser program's path (only when one is set), an
// empty line, "[HOME PAGE]" and the home page.

// Whether a file that begins with line is a settings file: either header may come first.
bool IsSettingsHeader(const CString& line);
// Ample for a browser path and a home page.
constexpr std::uint64_t kSettingsFileLimit = std::uint64_t(16) << 20;

// Reads the file from its start: the line after each header is its value, and a value whose
// header the file lacks stays as it was. Raises CStoreRefusal (notReadWhole) when text follows
// a 0x1A in the middle, which the next save would lose; neither value changes then.
void ReadSettingsFile(CStdioFile& file, CString& browser, CString& homePage);
void WriteSettingsFile(CReplaceFile& output, const CString& browser, const CString& homePage);

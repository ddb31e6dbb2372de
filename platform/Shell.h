#pragma once

#include "platform/Wnd.h"

#include <cstdint>

// The longest parameter, in bytes, that can be handed to a program: Linux holds one argument
// in 32 pages of 4 KiB, its terminating NUL included.
constexpr int MAX_SHELL_PARAMETER = 128 * 1024 - 1;

// Whether a browser or handler given the text would read it as an option, not an address:
// it begins with "-" after any leading blanks. A stored URL such as "--gpu-launcher=..."
// would run a command.
bool ReadsAsOption(CString text);

// Opens pszFile with verb "open": a program is started with pszParameters as its one
// argument (never through a shell); anything else goes to the desktop's handler for
// its scheme, unless it reads as an option. A result of 32 or less means that nothing
// could be started.
std::intptr_t ShellExecute(CWnd* pOwner, const char* pszVerb, const char* pszFile,
                           const char* pszParameters, const char* pszDirectory, int nShowCmd);

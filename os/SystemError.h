#pragma once

#include <string>

// Why a system call failed, as a Japanese sentence for a message: the common causes in
// Japanese, any other in general words with the system's own text in brackets.
std::string SystemErrorText(int nOsError);

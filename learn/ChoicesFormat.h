#pragma once

#include "learn/ChoiceHistory.h"

#include <cstdint>
#include <string>
#include <string_view>

class CStdioFile;

// The choices file (ARCHITECTURE.md, Formats): the first line "QUIVERMARK CHOICES 1", a line
// "list", a tab and the list's path, then a line for each choice: its text, title, URL, count
// and last pick, separated by tabs. In the texts a backslash and every byte below 0x20 are
// written as \xHH.

// Ample for 10,000 texts and what was opened for them.
constexpr std::uint64_t kChoicesFileLimit = std::uint64_t(64) << 20;

// Reads the file from its start into history, giving the list it is for; a line that does not
// read as a choice is left out. Raises CFileException (refused) when the first line is not this
// version's: a file of another version of the program, or not of ours, is neither taken nor
// written over.
void ReadChoicesFile(CStdioFile& file, std::string& listPath, CChoiceHistory& history);
// The file's bytes, its lines ended by a line feed.
std::string ChoicesFileBytes(std::string_view listPath, const CChoiceHistory& history);

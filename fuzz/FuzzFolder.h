#pragma once

#include "os/FileException.h"
#include "store/UrlStore.h"

#include <string>
#include <utility>
#include <vector>

// Each fuzz target runs in a folder of its own, made current before the first input and
// removed at exit; on tmpfs where there is one, so that each save's sync costs nothing.
// Corpus folders must therefore be given as absolute paths.
namespace fuzz {

std::string ReadFile(const char* name);
void WriteFile(const char* name, const std::string& bytes);
std::vector<std::pair<std::string, std::string>> EntriesOf(const CUrlStore& store);
// What a text file says: its bytes up to a 0x1A, without LF and the CR before each LF.
std::string WithoutLineEnds(const std::string& bytes);

// A save refused because the file is not ours: a foreign first line, or bytes after a 0x1A
// in the middle that loading would not take.
bool IsRefusal(const CFileException& error);

// Ends the process, which libFuzzer reports with the input, when a promise is broken.
void Check(bool bHolds, const char* promise);

} // namespace fuzz

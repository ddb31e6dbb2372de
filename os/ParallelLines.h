#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Takes the lines of lines, each ended by a line feed (a CR before it is left out), numbered
// from nFirst, on several threads at once when there are many: counted in parts first, so
// that each part knows the number of its first line, then handed to take, each line once, as
// a view into lines. Before any is taken, makeRoom learns the number the line after the last
// one will have. Returns how many lines there were. Bytes that change meanwhile (a mapped
// file that another program writes) give other lines, but still those numbers, each once.
size_t TakeLinesInParts(std::string_view lines, size_t nFirst,
                        const std::function<void(size_t nLines)>& makeRoom,
                        const std::function<void(size_t nLine, std::string_view line)>& take);

// Where the first c in bytes is, looked for on several threads at once in many bytes;
// bytes.size() when there is none.
size_t FindInParts(std::string_view bytes, char c);

// Lines nFirst to nFirst + nLines - 1 of lineAt as a text-mode file writes them, each "\n" as
// CR LF and a CR LF after each line, put together on several threads at once when there are
// many: the parts of the bytes, in order.
using LineAt = std::function<std::string_view(size_t nLine)>;
std::vector<std::string> LinesInParts(size_t nFirst, size_t nLines, const LineAt& lineAt);
// Appends text as a text-mode file writes it, each "\n" as CR LF.
void AppendInTextMode(std::string& bytes, std::string_view text);

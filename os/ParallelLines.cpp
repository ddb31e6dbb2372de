#include "os/ParallelLines.h"

#include "threads/Parallel.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// A thread is started for no fewer bytes of lines than this: starting one costs about as
// much as taking them.
constexpr size_t kBytesPerThread = 512 * 1024;
// Nor to put together fewer lines than this (some 512 KiB of a list).
constexpr size_t kLinesPerThread = 12 * 1024;

// Lines ended by line feeds, cut into at most n parts that each end at one.
std::vector<std::string_view> PartsOf(std::string_view lines, size_t n) {
    std::vector<std::string_view> parts;
    for (size_t begin = 0, k = 1; begin < lines.size(); ++k) {
        const size_t from = std::clamp(lines.size() * k / n, begin, lines.size() - 1);
        const size_t lineFeed = lines.find('\n', from);
        const size_t end = lineFeed == std::string_view::npos ? lines.size() : lineFeed + 1;
        parts.push_back(lines.substr(begin, end - begin));
        begin = end;
    }
    return parts;
}

// memchr finds line feeds many bytes at a time, where a plain count looks at each byte.
size_t CountLines(std::string_view lines) {
    size_t nLines = 0;
    for (const char *at = lines.data(), *end = at + lines.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at))); ++at)
        ++nLines;
    return nLines;
}

} // namespace

size_t TakeLinesInParts(std::string_view lines, size_t nFirst,
                        const std::function<void(size_t nLines)>& makeRoom,
                        const std::function<void(size_t nLine, std::string_view line)>& take) {
    const std::vector<std::string_view> parts =
        PartsOf(lines, PartsFor(lines.size(), kBytesPerThread));
    std::vector<size_t> firsts(parts.size() + 1, 0);
    RunInParts(parts.size(), [&](size_t k) { firsts[k + 1] = CountLines(parts[k]); });
    firsts[0] = nFirst;
    std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
    makeRoom(firsts.back());
    // The lines counted, each once, however the bytes changed since they were counted.
    RunInParts(parts.size(), [&](size_t k) {
        std::string_view rest = parts[k];
        for (size_t nLine = firsts[k]; nLine < firsts[k + 1]; ++nLine) {
            const size_t lineFeed = rest.find('\n');
            std::string_view line = rest.substr(0, lineFeed);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            take(nLine, line);
            rest =
                lineFeed == std::string_view::npos ? std::string_view() : rest.substr(lineFeed + 1);
        }
    });
    return firsts.back() - nFirst;
}

size_t FindInParts(std::string_view bytes, char c) {
    const size_t nParts = PartsFor(bytes.size(), kBytesPerThread);
    std::vector<size_t> found(nParts);
    RunInParts(nParts, [&](size_t k) {
        const size_t begin = bytes.size() * k / nParts, end = bytes.size() * (k + 1) / nParts;
        const auto* at =
            static_cast<const char*>(std::memchr(bytes.data() + begin, c, end - begin));
        found[k] = at ? static_cast<size_t>(at - bytes.data()) : bytes.size();
    });
    return *std::min_element(found.begin(), found.end());
}

std::vector<std::string> LinesInParts(size_t nFirst, size_t nLines, const LineAt& lineAt) {
    const size_t nParts = PartsFor(nLines, kLinesPerThread);
    std::vector<std::string> parts(nParts);
    RunInParts(nParts, [&](size_t k) {
        const size_t end = nFirst + nLines * (k + 1) / nParts;
        std::string& bytes = parts[k];
        for (size_t nLine = nFirst + nLines * k / nParts; nLine < end; ++nLine) {
            AppendInTextMode(bytes, lineAt(nLine));
            bytes += "\r\n";
        }
    });
    return parts;
}

void AppendInTextMode(std::string& bytes, std::string_view text) {
    for (size_t lineFeed; (lineFeed = text.find('\n')) != std::string_view::npos;) {
        bytes.append(text.data(), lineFeed);
        bytes += "\r\n";
        text.remove_prefix(lineFeed + 1);
    }
    bytes.append(text);
}

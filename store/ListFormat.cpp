/*
 * Turns the lines of a list file into entries and back. ReadListEntries starts after the header
 * line, which its caller has already read; ReadStrings tells it the number of lines to make room
 * for, then hands it each line to place. WriteListFile numbers its lines the same way.
 */
#include "store/ListFormat.h"

#include "os/ReplaceFile.h"
#include "os/StdioFile.h"
#include "store/StoreRefusal.h"

#include <algorithm>
#include <utility>

bool IsListHeader(const CString& line) {
    return line == kListHeader;
}

CListRead ReadListEntries(CStdioFile& file) {
    if (file.HasHoles())
        CStoreRefusal::Throw(CStoreRefusal::notOurFileRead, file.GetFilePath());
    CUrlEntries entries;
    size_t nAllLines = 0;
    entries.Keep(file.ReadStrings(
        [&](size_t nLines, size_t nLikely) {
            nAllLines = nLines;
            // Rounded up, so 5 lines make 3 entries, the last without a URL. From no capacity, a
            // likely 1000 lines reserve 500 + 62 + 1 entries; later growth at least doubles.
            const size_t nEntries = (nLines + 1) / 2;
            // A little spare: the estimate may fall short of the file's end.
            if (nEntries > entries.capacity())
                entries.reserve(std::max(nLikely / 2 + nLikely / 16, 2 * entries.capacity()) + 1);
            entries.resize(nEntries);
        },
        [&](size_t nLine, std::string_view line) {
            if (nLine % 2 == 0)
                entries.ViewTitle(nLine / 2, line);
            else
                entries.ViewUrl(nLine / 2, line);
        }));
    // Both are asked once the lines have been read, and before the entries are handed out.
    if (file.ReadNul())
        CStoreRefusal::Throw(CStoreRefusal::notOurFileRead, file.GetFilePath());
    if (file.TextAfterEnd())
        CStoreRefusal::Throw(CStoreRefusal::notReadWhole, file.GetFilePath());
    return {std::move(entries), file.LastLineUnended() || nAllLines % 2 == 1};
}

void WriteListFile(CReplaceFile& output, std::span<const CUrlEntry> entries) {
    output.WriteString(kListHeader + "\n");
    output.WriteLines(2 * entries.size(), [&](size_t nLine) {
        const CUrlEntry& entry = entries[nLine / 2];
        return nLine % 2 == 0 ? entry.Title() : entry.Url();
    });
}

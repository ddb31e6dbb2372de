/*
 * Runs one import from the reader to the saved list and checks each stage against the one before.
 * The counts from AppendBookmarks must match the number read, and a second store must load what
 * the first one saved. The files are named relative to the current folder, so the fuzz folder must
 * already be current.
 */
#include "ImportedBookmarks.h"

#include "FuzzFolder.h"
#include "external/BookmarkImport.h"
#include "external/CharsetDecoder.h"
#include "external/ExternalError.h"

#include <cstdio>
#include <set>

namespace {

bool IsUtf8(const std::string& text) {
    CCharsetDecoder decoder("UTF-8");
    decoder.Decode(text, true);
    return !decoder.MetBadBytes();
}

} // namespace

namespace fuzz {

void CheckImported(const std::function<CBookmarks()>& read) {
    CBookmarks bookmarks;
    try {
        bookmarks = read();
    } catch (const CExternalError&) {
        return;
    }
    for (const CBookmark& bookmark : bookmarks)
        Check(IsUtf8(bookmark.m_strTitle) && IsUtf8(bookmark.m_strUrl), "what is read is UTF-8");
    // A new store loads these files, so those left by the previous input would add entries to its
    // count.
    std::remove("url.qvl");
    std::remove("url.ini");
    CUrlStore store;
    // Taken before the move below, after which the size can't be relied on.
    const size_t nRead = bookmarks.size();
    const CImportCounts counts = AppendBookmarks(std::move(bookmarks), store);
    // With 5 read, 3 added, 1 duplicate and 1 empty URL, the sum is 5 and the store holds 3.
    Check(static_cast<size_t>(counts.m_nAdded + counts.m_nDuplicate + counts.m_nScheme +
                              counts.m_nEmptyUrl + counts.m_nCodePage) == nRead &&
              store.GetCount() == counts.m_nAdded,
          "every bookmark is added or skipped once");
    Check(!ImportReport(counts).IsEmpty(), "the import is reported");
    const auto entries = EntriesOf(store);
    std::set<std::string> titles;
    std::set<std::string> urls;
    for (const auto& [title, url] : entries)
        Check(titles.insert(title).second && urls.insert(url).second,
              "no two entries have the same title or URL");
    store.Save(CUrlStore::FILE_LIST);
    const CUrlStore reloaded;
    Check(EntriesOf(reloaded) == entries,
          "the list saved and loaded again holds the entries added");
}

} // namespace fuzz

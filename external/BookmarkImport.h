#pragma once

#include "external/Bookmark.h"
#include "store/UrlStore.h"
#include "threads/Progress.h"

#include <string_view>
#include <utility>
#include <vector>

// Whether an import takes a bookmark of this URL: http, https, ftp, file and mailto.
bool IsTakenScheme(std::string_view url);

// What became of a bookmark that an import did not take as it came.
struct CImportNote {
    enum Outcome { RENAMED, DUPLICATE, SCHEME, EMPTY_URL, CODE_PAGE };
    Outcome m_outcome;
    CString m_strTitle;    // as the bookmark came
    CString m_strNewTitle; // the title it was added under, when renamed
};

// How many bookmarks an import added, and how many it skipped for each cause; the first
// bookmarks it renamed or skipped, by name.
struct CImportCounts {
    static constexpr size_t kNamed = 20;

    int m_nAdded = 0;
    int m_nRenamed = 0;   // added under a title of their own: theirs was another URL's
    int m_nDuplicate = 0; // its URL stands in the list or earlier in the import
    int m_nScheme = 0;    // not http, https, ftp, file or mailto
    int m_nEmptyUrl = 0;
    int m_nCodePage = 0;              // a text the code page cannot hold
    std::vector<CImportNote> m_notes; // the first kNamed renamed or skipped, in their order
};

// The bookmarks an import takes, as the entries they become at the end of the list, and the
// counts.
struct CImportChoice {
    CImportCounts m_counts;
    std::vector<std::pair<int, CUrlEntry>> m_entries; // with their positions in the list
};

// Appends the bookmarks that are taken to the end of the store's list, in their order, not
// when their URL is already there. One whose title another URL has is added as a person
// would rename it, under its title followed by its host ("Login (example.com)"), then a
// number ("Login (example.com) 2"): the list's titles stay unique, as the entry dialog keeps
// them. An empty title becomes the URL.
CImportCounts AppendBookmarks(CBookmarks bookmarks, CUrlStore& store);
// The two halves of that. The choice only reads the store: it may run on another thread
// while the list does not change. It advances pProgress by the bookmarks looked at, and
// raises CProgress::CCancelled once that is cancelled.
CImportChoice ChooseBookmarks(const CBookmarks& bookmarks, const CUrlStore& store,
                              CProgress* pProgress = nullptr);
// The entries chosen appended in one change of the list; the counts.
CImportCounts AppendChosen(CImportChoice choice, CUrlStore& store);

// Tells the user the counts and the names noted, in Japanese.
CString ImportReport(const CImportCounts& counts);

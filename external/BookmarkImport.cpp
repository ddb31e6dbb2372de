/*
 * Filters a list of bookmarks down to those the store can take, appends them in their order and
 * words the outcome for the user. Each bookmark is either counted under the first cause that rules
 * it out or put in a holding list. That list goes to the store only after the loop, so the store's
 * texts stay put while the lookups hold views of them. The counts then feed the report.
 */
#include "external/BookmarkImport.h"

#include "platform/CodePage.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

bool IsTakenScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    for (char& ch : scheme)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file" ||
           scheme == "mailto";
}

CString Count(int n) {
    return CString(std::to_string(n) + "件");
}

} // namespace

CImportCounts AppendBookmarks(CBookmarks bookmarks, CUrlStore& store) {
    CImportCounts counts;
    // Hashed, so that a long import is not a search of the whole list per bookmark. The
    // views stay valid: the store is not changed and the taken entries never move until
    // the end.
    std::unordered_set<std::string_view> titles;
    std::unordered_set<std::string_view> urls;
    titles.reserve(store.GetCount() + bookmarks.size());
    urls.reserve(store.GetCount() + bookmarks.size());
    for (int i = 1; i <= store.GetCount(); ++i) {
        titles.insert(store.TitleAt(i));
        urls.insert(store.UrlAt(i));
    }
    std::vector<std::pair<CString, CString>> taken;
    // One slot for each bookmark, the most that can be taken, so emplace_back never reallocates
    // and moves the strings that the sets view.
    taken.reserve(bookmarks.size());

    for (CBookmark& bookmark : bookmarks) {
        const std::string_view source = Trimmed(bookmark.m_strUrl);
        CString title;
        CString url;
        if (source.empty()) {
            ++counts.m_nEmptyUrl;
        } else if (!IsTakenScheme(source)) {
            ++counts.m_nScheme;
        } else if (!FromUtf8(source, url) || !FromUtf8(bookmark.m_strTitle, title)) {
            ++counts.m_nCodePage;
        } else {
            // Brought to one line before the lookup, so that the texts compared are the texts that
            // will be stored.
            url = CUrlStore::OneLine(std::move(url));
            title = title.IsEmpty() ? url : CUrlStore::OneLine(std::move(title));
            if (titles.contains(title.str()) || urls.contains(url.str())) {
                ++counts.m_nDuplicate;
            } else {
                const auto& [takenTitle, takenUrl] =
                    taken.emplace_back(std::move(title), std::move(url));
                titles.insert(takenTitle.str());
                urls.insert(takenUrl.str());
            }
        }
        bookmark = {}; // its memory back at once: the taken copy is all that is needed
    }

    for (auto& [title, url] : taken)
        store.Append(std::move(title), std::move(url));
    counts.m_nAdded = static_cast<int>(taken.size());
    return counts;
}

CString ImportReport(const CImportCounts& counts) {
    CString report = Count(counts.m_nAdded) + "のブックマークを追加しました。";
    const std::pair<int, const char*> skipped[] = {
        {counts.m_nDuplicate, "同じタイトルかＵＲＬが既にある"},
        {counts.m_nScheme, "取り込めない種類のＵＲＬ"},
        {counts.m_nEmptyUrl, "ＵＲＬが空"},
        {counts.m_nCodePage, "この文字コードで表せない文字を含む"},
    };
    // With 2 duplicates and 1 empty URL this comes to 3, and the report gets two cause lines; a
    // cause with no bookmarks gets none.
    int nSkipped = 0;
    for (const auto& [n, cause] : skipped)
        nSkipped += n;
    if (nSkipped == 0)
        return report;
    report += "\n\n" + Count(nSkipped) + "は取り込みませんでした：";
    for (const auto& [n, cause] : skipped) {
        if (n > 0)
            report += "\n　" + CString(cause) + "：" + Count(n);
    }
    return report;
}

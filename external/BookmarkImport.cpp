#include "external/BookmarkImport.h"
#include "os/Translate.h"

#include "os/CodePage.h"
#include "os/VisibleName.h"

#include <algorithm>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return lower;
}

} // namespace

bool IsTakenScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = Lower(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file" ||
           scheme == "mailto";
}

namespace {

// The host of a URL that names one ("scheme://user@host:port/..."), in lower case; empty for
// one that does not (mailto:, file:///).
std::string HostOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon + 1, 2) != "//")
        return {};
    std::string_view host = url.substr(colon + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    // A port follows the last colon, unless that is inside an IPv6 address's brackets.
    if (const size_t port = host.rfind(':');
        port != std::string_view::npos && host.find(']', port) == std::string_view::npos)
        host = host.substr(0, port);
    return Lower(host);
}

// The titles of the list and of the bookmarks taken so far, hashed, so that a long import is
// not a search of the whole list per bookmark. The views stay valid: the store is not changed
// and the taken entries never move until the end.
class CTakenTitles {
public:
    CTakenTitles(size_t nTitles, std::pmr::memory_resource* pMemory) : m_titles(pMemory) {
        m_titles.reserve(nTitles);
    }
    void Insert(std::string_view title) { m_titles.insert(title); }

    // The title when no other bookmark has it, else the title with the host, then with a
    // number too, the first that none has.
    CString Unique(const CString& title, const std::string& host) {
        if (!m_titles.contains(title.str()))
            return title;
        const CString base = host.empty() ? title : title + " (" + CString(host) + ")";
        if (!host.empty() && !m_titles.contains(base.str()))
            return base;
        // Numbered on from where the last title of this base stopped: a thousand "Home"s of
        // one site cost a thousand finds, not half a million.
        int& nNext = m_nNext.try_emplace(base.str(), 2).first->second;
        CString numbered;
        do
            numbered = base + " " + CString(std::to_string(nNext++));
        while (m_titles.contains(numbered.str()));
        return numbered;
    }

private:
    std::pmr::unordered_set<std::string_view> m_titles;
    std::unordered_map<std::string, int> m_nNext;
};

CString Count(int n) {
    return CString(Format(TrN("%d件", "%d件", n), n));
}

// What each skip's cause reads as, by CImportNote::Outcome.
const char* const kCauses[] = {
    nullptr,
    N_("同じＵＲＬが既にある"),
    N_("取り込めない種類のＵＲＬ"),
    Tr("ＵＲＬが空"),
    Tr("この文字コードで表せない文字を含む"),
};

} // namespace

CImportCounts AppendBookmarks(CBookmarks bookmarks, CUrlStore& store) {
    return AppendChosen(ChooseBookmarks(bookmarks, store), store);
}

CImportChoice ChooseBookmarks(const CBookmarks& bookmarks, const CUrlStore& store,
                              CProgress* pProgress) {
    // Looked at in steps of this many between two looks at the progress.
    constexpr size_t kStep = 4096;
    if (pProgress)
        pProgress->SetTotal(bookmarks.size());
    CImportChoice choice;
    CImportCounts& counts = choice.m_counts;
    // The finds' sets in blocks of their own, given back whole at the end: their nodes
    // among the taken entries would leave the memory in holes between them.
    std::pmr::monotonic_buffer_resource memory;
    CTakenTitles titles(store.GetCount() + bookmarks.size(), &memory);
    std::pmr::unordered_set<std::string_view> urls(&memory);
    urls.reserve(store.GetCount() + bookmarks.size());
    for (int i = 1; i <= store.GetCount(); ++i) {
        titles.Insert(store.TitleAt(i));
        urls.insert(store.UrlAt(i));
    }
    std::vector<std::pair<int, CUrlEntry>>& taken = choice.m_entries;
    taken.reserve(bookmarks.size());
    const auto note = [&](CImportNote::Outcome outcome, CString title, CString newTitle = {}) {
        if (counts.m_notes.size() < CImportCounts::kNamed)
            counts.m_notes.push_back({outcome, std::move(title), std::move(newTitle)});
    };
    // A skipped bookmark is named by its title, or its URL when it has none.
    const auto skip = [&](int& nCount, CImportNote::Outcome outcome, const CBookmark& bookmark) {
        ++nCount;
        note(outcome,
             ShownFromUtf8(bookmark.m_strTitle.empty() ? bookmark.m_strUrl : bookmark.m_strTitle));
    };

    for (size_t i = 0; i < bookmarks.size(); ++i) {
        if (pProgress && i % kStep == 0) {
            pProgress->ThrowIfCancelled();
            pProgress->Advance(std::min(kStep, bookmarks.size() - i));
        }
        const CBookmark& bookmark = bookmarks[i];
        const std::string_view source = Trimmed(bookmark.m_strUrl);
        CString title;
        CString url;
        if (source.empty()) {
            skip(counts.m_nEmptyUrl, CImportNote::EMPTY_URL, bookmark);
        } else if (!IsTakenScheme(source)) {
            skip(counts.m_nScheme, CImportNote::SCHEME, bookmark);
        } else if (!FromUtf8(source, url) || !FromUtf8(bookmark.m_strTitle, title)) {
            skip(counts.m_nCodePage, CImportNote::CODE_PAGE, bookmark);
        } else {
            url = CUrlStore::OneLine(std::move(url));
            title = title.IsEmpty() ? url : CUrlStore::OneLine(std::move(title));
            if (urls.contains(url.str())) {
                skip(counts.m_nDuplicate, CImportNote::DUPLICATE, bookmark);
            } else {
                CString unique = titles.Unique(title, HostOf(url.str()));
                if (unique != title) {
                    ++counts.m_nRenamed;
                    note(CImportNote::RENAMED, title, unique);
                }
                const int nPos = store.GetCount() + static_cast<int>(taken.size()) + 1;
                const CUrlEntry& entry =
                    taken.emplace_back(nPos, CUrlEntry(unique.str(), url.str())).second;
                titles.Insert(entry.Title());
                urls.insert(entry.Url());
            }
        }
    }

    counts.m_nAdded = static_cast<int>(taken.size());
    return choice;
}

CImportCounts AppendChosen(CImportChoice choice, CUrlStore& store) {
    store.InsertEntries(std::move(choice.m_entries));
    return std::move(choice.m_counts);
}

namespace {

// The names noted of the outcome's bookmarks, one a line after indent, and how many more
// there were of its nCount.
CString Names(const CImportCounts& counts, CImportNote::Outcome outcome, int nCount,
              const char* indent) {
    CString names;
    int nNamed = 0;
    for (const CImportNote& note : counts.m_notes) {
        if (note.m_outcome != outcome)
            continue;
        ++nNamed;
        // TRANSLATORS: an indent, then a bookmark's title.
        names += CString(
            Format(Tr("\n%1$s「%2$s」"), indent, QuoteInMessage(note.m_strTitle).GetString()));
        if (outcome == CImportNote::RENAMED)
            names += CString(Format(Tr("→「%s」"), QuoteInMessage(note.m_strNewTitle).GetString()));
    }
    if (nNamed < nCount)
        names += CString(Format(TrN("\n%1$sほか %2$d 件", "\n%1$sほか %2$d 件", nCount - nNamed),
                                indent, nCount - nNamed));
    return names;
}

} // namespace

CString ImportReport(const CImportCounts& counts) {
    CString report(Format(TrN("%d件のブックマークを追加しました。",
                              "%d件のブックマークを追加しました。", counts.m_nAdded),
                          counts.m_nAdded));
    if (counts.m_nRenamed > 0)
        report +=
            CString(Format(TrN("\n\n%d件は、同じタイトルでＵＲＬの違うブックマークがあるため、"
                               "タイトルを変えて追加しました：",
                               "\n\n%d件は、同じタイトルでＵＲＬの違うブックマークがあるため、"
                               "タイトルを変えて追加しました：",
                               counts.m_nRenamed),
                           counts.m_nRenamed)) +
            Names(counts, CImportNote::RENAMED, counts.m_nRenamed, "　");
    const std::pair<int, CImportNote::Outcome> skipped[] = {
        {counts.m_nDuplicate, CImportNote::DUPLICATE},
        {counts.m_nScheme, CImportNote::SCHEME},
        {counts.m_nEmptyUrl, CImportNote::EMPTY_URL},
        {counts.m_nCodePage, CImportNote::CODE_PAGE},
    };
    int nSkipped = 0;
    for (const auto& [n, outcome] : skipped)
        nSkipped += n;
    if (nSkipped == 0)
        return report;
    report += CString(Format(
        TrN("\n\n%d件は取り込みませんでした：", "\n\n%d件は取り込みませんでした：", nSkipped),
        nSkipped));
    for (const auto& [n, outcome] : skipped) {
        if (n > 0)
            // TRANSLATORS: why some bookmarks were skipped, and how many.
            report +=
                CString(Format(Tr("\n　%1$s：%2$s"), Tr(kCauses[outcome]), Count(n).GetString())) +
                Names(counts, outcome, n, "　　");
    }
    return report;
}

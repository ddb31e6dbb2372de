/*
 * Turns the store's entries into bookmark HTML written through a CReplaceFile: header, one link
 * per entry, footer, then a last check of the store's texts before the commit. The target is
 * tested by file identity, not by comparing paths, both ahead of time in RefuseOwnFile and again
 * on the file about to be replaced.
 */
#include "external/BookmarkHtmlWriter.h"
#include "os/Translate.h"

#include "os/CodePage.h"
#include "os/FileException.h"
#include "os/FileSignature.h"
#include "os/FolderEntry.h"
#include "os/ReplaceFile.h"
#include "store/StoreRefusal.h"

#include <string>

namespace {

// The head browsers write and look for.
const char* const kHeader =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n";
const char* const kFooter = "</DL>\n";

// As element text and as a quoted attribute alike.
std::string Escaped(std::string_view text) {
    std::string escaped;
    // Going byte by byte cannot split a character: the five escaped ones are ASCII, and no byte of
    // a longer UTF-8 sequence is. "A&B" becomes "A&amp;B".
    for (const char ch : ToUtf8(CString(text))) {
        switch (ch) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

} // namespace

void WriteBookmarkHtml(const CUrlStore& store, const CString& path) {
    CReplaceFile file(path, [&](CStdioFile* replaced) {
        if (replaced && store.IsOwnFile(replaced->GetStatus().m_identity))
            CStoreRefusal::Throw(CStoreRefusal::ownFile, replaced->GetFilePath());
    });
    file.WriteString(kHeader);
    // Positions in the store count from 1, so the last one is GetCount() itself.
    for (int i = 1; i <= store.GetCount(); ++i) {
        file.WriteString(CString("    <DT><A HREF=\"" + Escaped(store.UrlAt(i)) + "\">" +
                                 Escaped(store.TitleAt(i)) + "</A>\n"));
    }
    file.WriteString(kFooter);
    // Must stay ahead of Commit: if this raises, the commit is never reached.
    store.RequireWholeTexts();
    file.Commit();
}

void RefuseOwnFile(const CUrlStore& store, const CString& path) {
    if (store.IsOwnFile(CFileSignature::OfPathUnread(path).m_identity))
        CStoreRefusal::Throw(CStoreRefusal::ownFile, CFolderEntry::AbsolutePath(path));
}

CString ExportReport(int nWritten) {
    // The count goes in twice, first to choose the plural form, then to fill the %d.
    return CString(Format(TrN("%d件のブックマークを書き出しました。",
                              "%d件のブックマークを書き出しました。", nWritten),
                          nWritten));
}

#include "dialogs/ListEditDlg.h"
#include "external/BookmarkHtmlReader.h"
#include "external/BookmarkHtmlWriter.h"
#include "external/BookmarkImport.h"
#include "external/BrowserProfiles.h"
#include "external/ExternalError.h"
#include "os/CodePage.h"
#include "os/Translate.h"
#include "os/UserFolders.h"
#include "platform/FileDialog.h"
#include "platform/Menu.h"
#include "platform/ProgressDialog.h"
#include "platform/WaitCursor.h"
#include "res/Resource.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

// The menu's commands; the profiles count on from ID_FIRST_PROFILE.
constexpr unsigned ID_IMPORT_HTML = 1;
constexpr unsigned ID_EXPORT_HTML = 2;
constexpr unsigned ID_FIRST_PROFILE = 100;

const char* const kHtmlFilter =
    N_("HTMLファイル (*.html;*.htm)|*.html;*.htm|すべてのファイル (*.*)|*.*||");

// A profile's name as a menu item: an "&" in it is no access key, and a character that the
// code page cannot hold is shown as "?".
CString ProfileItem(const std::string& name) {
    std::string escaped;
    for (const char ch : name)
        escaped += ch == '&' ? std::string("&&") : std::string(1, ch);
    return CString(Format(Tr("%s から取り込む"), ShownFromUtf8(escaped).GetString()));
}

} // namespace

void CListEditDlg::OnExternalFile() {
    std::vector<std::string> problems;
    const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    if (!problems.empty()) {
        std::string text;
        for (const std::string& problem : problems)
            text += (text.empty() ? "" : "\n\n") + problem;
        MessageBox(CString(text), Tr("メッセージ"), MB_OK | MB_ICONWARNING);
    }
    CMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < profiles.size(); ++i)
        menu.AppendMenu(MF_STRING, ID_FIRST_PROFILE + i, ProfileItem(profiles[i].m_strName));
    if (!profiles.empty())
        menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_IMPORT_HTML, Tr("HTMLファイルから取り込む..."));
    menu.AppendMenu(MF_STRING, ID_EXPORT_HTML, Tr("HTMLファイルに書き出す..."));

    CRect button;
    m_btnExternal.GetWindowRect(&button);
    const unsigned nCommand = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                  button.left, button.bottom, this);
    if (nCommand == ID_IMPORT_HTML) {
        ImportHtml();
    } else if (nCommand == ID_EXPORT_HTML) {
        ExportHtml();
    } else if (nCommand >= ID_FIRST_PROFILE) {
        const CBrowserProfile& profile = profiles[nCommand - ID_FIRST_PROFILE];
        ImportBookmarks(
            [&](CProgress& progress) { return ReadBrowserProfile(profile, &progress); });
    }
}

// Bookmark files open in the Downloads folder, where the browsers put them, else in the
// home: never in the program's own folder, which may be hidden.
void CListEditDlg::ImportHtml() {
    CFileDialog dlg(true, "html", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, Tr(kHtmlFilter), this);
    dlg.SetTitle(Tr("HTMLファイルから取り込む"));
    dlg.SetInitialFolders({UserDownloadFolder(), CString(HomeFolder())});
    if (dlg.DoModal() != IDOK)
        return;
    const std::string path = dlg.GetPathName().str();
    ImportBookmarks([&](CProgress& progress) { return ReadBookmarkHtml(path, &progress); });
}

// The source is read on a thread of its own, and a cancel leaves the list as it was. The
// bookmarks taken go to the end of the list, as if added one by one: the list is modified,
// and Save, OK and Cancel treat them as any other change.
void CListEditDlg::ImportBookmarks(const std::function<CBookmarks(CProgress&)>& read) {
    CBookmarks bookmarks;
    try {
        CProgressDialog reading(this, Tr("ブックマークの取り込み"),
                                Tr("ブックマークを読み込んでいます..."));
        reading.Run([&](CProgress& progress) { bookmarks = read(progress); });
    } catch (const CProgress::CCancelled&) {
        return;
    } catch (const CExternalError& error) {
        MessageBox(error.what(), Tr("メッセージ"), MB_OK | MB_ICONWARNING);
        return;
    }
    BeginWaitCursor();
    const int nBefore = m_pStore->GetCount();
    const CImportCounts counts = AppendBookmarks(std::move(bookmarks), *m_pStore);
    if (counts.m_nAdded > 0) {
        m_bModified = true;
        m_strUrl.Empty();
        // The list's new last lines, one step to undo; no line is selected afterwards, as
        // after a refill.
        std::vector<int> added(static_cast<size_t>(counts.m_nAdded));
        std::iota(added.begin(), added.end(), nBefore + 1);
        Done(CListEdit::Inserted(*m_pStore, std::move(added)));
        m_listTitles.SetCurSel(-1);
        UpdateData(false);
    }
    UpdateButtons();
    EndWaitCursor();
    MessageBox(ImportReport(counts), Tr("情報"), MB_OK | MB_ICONINFORMATION);
}

void CListEditDlg::ExportHtml() {
    CFileDialog dlg(false, "html", "bookmarks.html", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    Tr(kHtmlFilter), this);
    dlg.SetTitle(Tr("HTMLファイルに書き出す"));
    dlg.SetInitialFolders({UserDownloadFolder(), CString(HomeFolder())});
    if (dlg.DoModal() != IDOK)
        return;
    WriteBookmarkHtml(*m_pStore, dlg.GetPathName());
    MessageBox(ExportReport(m_pStore->GetCount()), Tr("情報"), MB_OK | MB_ICONINFORMATION);
}

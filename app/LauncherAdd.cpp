#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "address/AddressRules.h"
#include "dialogs/ConfirmedEntry.h"
#include "os/FileException.h"
#include "res/Resource.h"

#include <string>

// Offers the title box's text as the URL or as the title of the new entry, unless the store
// already has it; a browser's bookmark highlighted in the search list is offered whole.
void CLauncherDlg::OnAdd() {
    const CString text = m_cbTitle.GetWindowText();
    if (const CBrowserBookmark* pBrowser = ChosenBrowserBookmark(text)) {
        AddEntry(CString(pBrowser->m_strTitle), CString(pBrowser->m_strUrl));
        return;
    }
    CString title;
    CString url = "http://";
    if (CAddressRules().IsAddress(text)) {
        if (m_pStore->FindUrl(text) == 0)
            url = text;
    } else if (m_pStore->FindTitle(text) == 0) {
        title = text;
    }
    AddEntry(title, url);
}

void CLauncherDlg::AddEntry(CString title, CString url) {
    CEntryDlg dlg;
    dlg.m_pStore = m_pStore.get();
    dlg.m_strTitle = title;
    dlg.m_strUrl = url;
    dlg.m_strWork = WORK_ADD;
    if (dlg.DoModal() != IDOK) {
        UpdateJumpButton();
        return;
    }

    m_pStore->AddUnsaved(EntryTitle(dlg), EntryUrl(dlg), dlg.m_strAddAtEnd == "true");
    ShowFirstEntry();
    SaveAddedEntries();
    AskAgainForBlocked();
}

// The window shows entry 1 before the list file is written, so that it matches the store
// even when the write fails.
void CLauncherDlg::ShowFirstEntry() {
    m_strDisplay = m_pStore->GetUrl(1);
    FillTitleBox();
    m_cbTitle.SetWindowText(m_pStore->GetTitle(1));
    UpdateJumpButton();
}

// Another program that wrote the list meanwhile has its list read again, with the added
// entries in it once more. A save that fails keeps them for the next one. True when they
// were written.
bool CLauncherDlg::SaveAddedEntries() {
    bool bSaved = false;
    try {
        bSaved = m_pStore->SaveMerged(CUrlStore::FILE_LIST, [this] {
            ShowFirstEntry();
            return m_pStore->CountUnsaved() > 0;
        });
    } catch (const CFileException& error) {
        MessageBox(error.GetErrorMessage() +
                       Tr("\n\n追加した登録はこのウィンドウに残してあり、"
                          "次にリストファイルを保存するときにいっしょに保存します。"),
                   Tr("メッセージ"), MB_ICONWARNING);
    }
    ShowLoadProblems();
    return bSaved;
}

// Staying resident, the window only hides: nothing is lost, and nothing is asked.
void CLauncherDlg::OnCancel() {
    if (StaysResident()) {
        HideInBackground();
        return;
    }
    EndAsking();
}

// Quick adds that no save could write are only in this window: ending it loses them, which
// the user says yes to first, over the window. True when the window ends.
bool CLauncherDlg::EndAsking() {
    const int nUnsaved = m_pStore->CountUnsaved();
    if (nUnsaved > 0 && !IsWindowVisible())
        ShowInFront(true);
    if (nUnsaved > 0 &&
        MessageBox(CString(Format(TrN("どのファイルにも保存されていない登録が %d 件あります。"
                                      "終了すると、これらの登録は失われます。終了しますか？",
                                      "どのファイルにも保存されていない登録が %d 件あります。"
                                      "終了すると、これらの登録は失われます。終了しますか？",
                                      nUnsaved),
                                  nUnsaved)),
                   Tr("確認"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    CDialog::OnCancel();
    return true;
}

// An added entry whose title or URL the list read again holds is checked again as the entry
// dialog checks it.
void CLauncherDlg::AskAgainForBlocked() {
    for (const CUrlEntry& entry : m_pStore->TakeBlocked()) {
        CEntryDlg check;
        check.m_pStore = m_pStore.get();
        check.m_strTitle = entry.GetTitle();
        check.m_strUrl = entry.GetUrl();
        MessageBox(check.DuplicateMessage(), Tr("メッセージ"), MB_OK | MB_ICONINFORMATION);
        AddEntry(entry.GetTitle(), entry.GetUrl());
    }
}

#include "app/LauncherDlg.h"

#include "address/AddressRules.h"
#include "dialogs/ConfirmedEntry.h"
#include "res/Resource.h"

// Offers the title box's text as the URL or as the title of the new entry, unless the store
// already has it.
void CLauncherDlg::OnAdd() {
    const CString text = m_cbTitle.GetWindowText();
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

    // Another program wrote the list meanwhile: the entry joins what the file holds now, and
    // is checked again against it.
    if (m_pStore->ReloadIfChanged(CUrlStore::FILE_LIST)) {
        FillTitleBox();
        ShowLoadProblems();
        if (const CString duplicate = dlg.DuplicateMessage(); !duplicate.IsEmpty()) {
            MessageBox(duplicate, "メッセージ", MB_OK | MB_ICONINFORMATION);
            AddEntry(dlg.m_strTitle, dlg.m_strUrl);
            return;
        }
    }
    AddConfirmedEntry(*m_pStore, dlg);
    // The window shows entry 1 before the list file is written, so that it matches the
    // store even when the write fails.
    m_strDisplay = m_pStore->GetUrl(1);
    FillTitleBox();
    m_cbTitle.SetWindowText(m_pStore->GetTitle(1));
    UpdateJumpButton();
    m_pStore->Save(CUrlStore::FILE_LIST);
}

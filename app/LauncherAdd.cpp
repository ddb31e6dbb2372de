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

    AddConfirmedEntry(*m_pStore, dlg);
    // The window shows entry 1 before the list file is written, so that it matches the
    // store even when the write fails.
    m_strDisplay = m_pStore->GetUrl(1);
    FillTitleBox();
    m_cbTitle.SetWindowText(m_pStore->GetTitle(1));
    UpdateJumpButton();
    m_pStore->Save(CUrlStore::FILE_LIST);
}

#include "app/LauncherDlg.h"

#include "address/AddressRules.h"

void CLauncherDlg::OnTitleEditUpdate() {
    CString typed = m_cbTitle.GetWindowText();
    m_btnJump.EnableWindow(!typed.IsEmpty());
    if (typed == m_strPrevText) {
        ShowSearchList(typed);
        return;
    }

    // Only a grown text is completed: deleting, the selected completion included, never
    // brings the completion back.
    CString candidate;
    if (typed.GetLength() > m_strPrevText.GetLength()) {
        candidate = FindCompletion(*m_pStore, typed);
        if (!candidate.IsEmpty()) {
            m_cbTitle.SetWindowText(candidate);
            m_cbTitle.SetEditSel(typed.GetLength(), candidate.GetLength());
        }
    }
    ShowOtherHalf(candidate);
    m_strPrevText = typed;
    ShowSearchList(typed);
}

CString CLauncherDlg::FindCompletion(const CUrlStore& store, const CString& typed) {
    bool bAddress = CAddressRules().IsAddress(typed);
    int i = store.FindPrefix(bAddress, typed);
    if (i == 0)
        return CString();
    return bAddress ? store.GetUrl(i) : store.GetTitle(i);
}

void CLauncherDlg::OnTitleSelChange() {
    int nSel = m_cbTitle.GetCurSel();
    m_btnJump.EnableWindow(nSel != -1);
    CString title;
    if (nSel != -1)
        m_cbTitle.GetLBText(nSel, title);
    ShowOtherHalf(title);
}

void CLauncherDlg::ShowOtherHalf(CString text) {
    m_strDisplay.Empty();
    if (!text.IsEmpty()) {
        // The text's form decides, not where it came from: a title that looks like an
        // address is looked up among the URLs.
        if (CAddressRules().IsAddress(text)) {
            if (int i = m_pStore->FindUrl(text))
                m_strDisplay = m_pStore->GetTitle(i);
        } else if (int i = m_pStore->FindTitle(text)) {
            m_strDisplay = m_pStore->GetUrl(i);
        }
    }
    UpdateData(false);
}

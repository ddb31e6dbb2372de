#include "app/LauncherDlg.h"

#include "address/AddressRules.h"

namespace {

// The entry type-ahead completes typed from, 0 for none, and that entry's completing text.
// A typed text that is itself an entry's whole title (URL) is that entry, never a longer one
// that comes first: the exact find is needed only when the first match is longer.
int CompletionEntry(const CUrlStore& store, const CString& typed) {
    const bool bUrl = CAddressRules().IsAddress(typed);
    const int nFirst = store.FindPrefix(bUrl, typed);
    if (nFirst == 0 || (bUrl ? store.UrlAt(nFirst) : store.TitleAt(nFirst)) == typed.str())
        return nFirst;
    const int nWhole = bUrl ? store.FindUrl(typed) : store.FindTitle(typed);
    return nWhole != 0 ? nWhole : nFirst;
}

CString CompletionOf(const CUrlStore& store, const CString& typed, int nEntry) {
    if (nEntry == 0)
        return CString();
    return CAddressRules().IsAddress(typed) ? store.GetUrl(nEntry) : store.GetTitle(nEntry);
}

} // namespace

void CLauncherDlg::OnTitleEditUpdate() {
    const CString typed = m_cbTitle.GetWindowText();
    m_btnJump.EnableWindow(!typed.IsEmpty());
    // The same text again leaves the title box and the display field as they are.
    if (typed != m_typeAhead.PrevText()) {
        // Only a grown text is completed: deleting, the selected completion included, never
        // brings the completion back.
        CString candidate;
        int nCandidate = 0;
        if (typed.GetLength() > m_typeAhead.PrevText().GetLength()) {
            nCandidate = CompletionEntry(*m_pStore, typed);
            candidate = CompletionOf(*m_pStore, typed, nCandidate);
            if (!candidate.IsEmpty()) {
                m_cbTitle.SetWindowText(candidate);
                m_cbTitle.SetEditSel(typed.GetLength(), candidate.GetLength());
            }
            // A completion that reads as the typed text did is its own entry's first text of
            // that kind: no second walk before the index is built.
            if (CAddressRules().IsAddress(candidate) != CAddressRules().IsAddress(typed))
                nCandidate = 0;
        }
        ShowOtherHalf(candidate, nCandidate);
    }
    m_typeAhead.Leave(typed, m_cbTitle.GetWindowText(), m_strDisplay);
    ShowSearchList();
}

void CLauncherDlg::OnTitleSelChange() {
    int nSel = m_cbTitle.GetCurSel();
    m_btnJump.EnableWindow(nSel != -1);
    CString title;
    if (nSel != -1)
        m_cbTitle.GetLBText(nSel, title);
    ShowOtherHalf(title);
}

void CLauncherDlg::ShowOtherHalf(CString text, int nEntry) {
    m_strDisplay.Empty();
    if (!text.IsEmpty()) {
        // The text's form decides, not where it came from: a title that looks like an
        // address is looked up among the URLs.
        const bool bAddress = CAddressRules().IsAddress(text);
        if (nEntry == 0)
            nEntry = bAddress ? m_pStore->FindUrl(text) : m_pStore->FindTitle(text);
        if (nEntry != 0)
            m_strDisplay = bAddress ? m_pStore->GetTitle(nEntry) : m_pStore->GetUrl(nEntry);
    }
    UpdateData(false);
}

// After a refill: the text the user was typing, as typed, and its other half in the list now.
void CLauncherDlg::ShowTypedAgain(const CString& typed) {
    m_cbTitle.SetWindowText(typed);
    ShowOtherHalf(typed);
    m_typeAhead.Leave(typed, typed, m_strDisplay);
}

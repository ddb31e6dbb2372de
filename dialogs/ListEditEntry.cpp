/*
 * Runs the entry dialog for a new or a selected entry and carries a confirmed result into the
 * store, the undo history and the list's lines. The store changes first and Done follows, because
 * the recorded step copies its new texts from the store.
 */
#include "dialogs/ConfirmedEntry.h"
#include "dialogs/ListEditDlg.h"
#include "res/Resource.h"

// Blanks, which trimming empties: the dialog opens with no title and "http://".
void CListEditDlg::OnAdd() {
    EditEntry(" ", " ", false, 0);
}

void CListEditDlg::OnModify() {
    const int p = m_listTitles.GetCurSel() + 1;
    if (p == 0)
        return;
    EditEntry(m_pStore->GetTitle(p), m_pStore->GetUrl(p), true, p);
}

void CListEditDlg::OnDblclkList() {
    OnModify();
}

void CListEditDlg::EditEntry(CString title, CString url, bool bModify, int nIndex) {
    title.TrimLeft();
    title.TrimRight();
    url.TrimLeft();
    url.TrimRight();
    if (url.IsEmpty())
        url = "http://";

    CEntryDlg dlg;
    dlg.m_pStore = m_pStore;
    dlg.m_strTitle = title;
    dlg.m_strUrl = url;
    dlg.m_strWork = bModify ? WORK_MODIFY : WORK_ADD;
    if (dlg.DoModal() == IDOK) {
        // Only the entry's own line changes; no line is selected afterwards, as after a
        // refill.
        if (dlg.m_strWork == WORK_ADD) {
            const int p = AddConfirmedEntry(*m_pStore, dlg);
            Done(CListEdit::Inserted(*m_pStore, {p}));
        } else {
            // Copied before Modify replaces the texts, since undo needs the old ones.
            CUrlEntry before(m_pStore->TitleAt(nIndex), m_pStore->UrlAt(nIndex));
            m_pStore->Modify(EntryTitle(dlg), EntryUrl(dlg), nIndex);
            Done(CListEdit::Modified(*m_pStore, nIndex, std::move(before)));
        }
        m_listTitles.SetCurSel(-1);
        m_bModified = true;
        m_strUrl.Empty();
        UpdateData(false);
    }
    // Reached after a cancel too, when the selection and the modified flag are as before.
    UpdateButtons();
}

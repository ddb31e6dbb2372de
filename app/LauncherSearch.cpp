#include "app/LauncherDlg.h"

#include "address/AddressRules.h"
#include "app/FoundRows.h"

void CLauncherDlg::AttachSearchList() {
    m_searchList.Attach(m_cbTitle);
    m_searchList.OnHighlight(
        [this](int nRow) { RunHandler([=, this] { OnSearchHighlight(nRow); }); });
    m_searchList.OnChoose([this](int nRow) { RunHandler([=, this] { OnSearchChoose(nRow); }); });
    m_searchList.OnEscape([this] { RunHandler([this] { ShowTyping(); }); });
    m_searchList.OnShiftDelete(
        [this](int nRow) { RunHandler([=, this] { OnSearchForget(nRow); }); });
}

// After type-ahead: the bookmarks that the typed text finds, the one Enter opens now first,
// then those opened before for what was typed.
void CLauncherDlg::ShowSearchList() {
    const CString typed = m_typeAhead.PrevText();
    const CString text = m_typeAhead.Shown();
    if (typed.IsEmpty()) {
        m_searchList.Close();
        m_pFound.reset();
        return;
    }
    // Searched once the title box has painted type-ahead's answer.
    m_searchList.ShowSoon([this, typed, text] { FillSearchList(typed, text); });
}

void CLauncherDlg::FillSearchList(const CString& typed, const CString& text) {
    const int nAnswer =
        CAddressRules().IsAddress(text) ? m_pStore->FindUrl(text) : m_pStore->FindTitle(text);
    m_pFound =
        std::make_unique<CFoundRows>(*m_pStore, m_search, typed, nAnswer, ChosenBefore(typed));
    m_searchList.Show(
        m_pFound->GetCount(),
        [this, pFound = m_pFound.get()](int i) {
            CSearchRow row = pFound->RowAt(i);
            if (const CBrowserBookmark* bookmark = pFound->BrowserAt(i))
                row.m_pPicture = m_icons.Find(bookmark->m_strUrl);
            else if (const int nEntry = pFound->EntryAt(i); nEntry != 0)
                row.m_pPicture = IconOf(nEntry);
            else
                row.m_pPicture = m_icons.Find(pFound->Keyword().GetUrl().str());
            return row;
        },
        m_pFound->FirstHighlight(), m_pFound->CountText());
    if (!m_pFound->HasAnswer() && m_searchList.GetHighlight() == 0)
        ShowRowUrl(0);
}

// The title box shows the highlighted row's text, the display field its URL. The row the list
// came with highlighted, and none, give back what typing left; that row's URL shows too when
// it is not type-ahead's answer, whose URL typing showed.
void CLauncherDlg::OnSearchHighlight(int nRow) {
    if (nRow < 0 || nRow == m_pFound->FirstHighlight()) {
        ShowTyping();
        if (nRow >= 0 && !m_pFound->HasAnswer())
            ShowRowUrl(nRow);
        return;
    }
    m_cbTitle.SetWindowText(m_pFound->TextAt(nRow));
    UpdateJumpButton();
    ShowRowUrl(nRow);
}

void CLauncherDlg::ShowRowUrl(int nRow) {
    const int nEntry = m_pFound->EntryAt(nRow);
    if (const CBrowserBookmark* bookmark = m_pFound->BrowserAt(nRow))
        m_strDisplay = CString(bookmark->m_strUrl);
    else
        m_strDisplay = nEntry != 0 ? m_pStore->GetUrl(nEntry) : m_pFound->Keyword().GetUrl();
    UpdateData(false);
}

void CLauncherDlg::OnSearchChoose(int nRow) {
    OnSearchHighlight(nRow);
    OnJump();
}

void CLauncherDlg::ShowTyping() {
    m_cbTitle.SetWindowText(m_typeAhead.Shown());
    m_cbTitle.SetEditSel(m_typeAhead.SelStart(), m_typeAhead.SelEnd());
    m_strDisplay = m_typeAhead.Display();
    UpdateJumpButton();
    UpdateData(false);
}

// The highlighted row while the title box still shows what it showed then: of two equal
// titles, the one highlighted; the first row while the box keeps the typed text. Type-ahead's
// answer and the keyword's search are what the text opens anyway. Keys typed just before are
// searched first, so that Enter opens the row their list shows. -1 for none.
int CLauncherDlg::ChosenRow(const CString& text) {
    m_searchList.RunWaitingFill();
    const int nRow = m_searchList.GetHighlight();
    if (nRow < 0 || (nRow == 0 && m_pFound->HasAnswer()))
        return -1;
    const CString shown =
        nRow == m_pFound->FirstHighlight() ? m_typeAhead.Shown() : m_pFound->TextAt(nRow);
    return shown == text ? nRow : -1;
}

int CLauncherDlg::ChosenEntry(const CString& text) {
    const int nRow = ChosenRow(text);
    return nRow < 0 ? 0 : m_pFound->EntryAt(nRow);
}

const CBrowserBookmark* CLauncherDlg::ChosenBrowserBookmark(const CString& text) {
    const int nRow = ChosenRow(text);
    return nRow < 0 ? nullptr : m_pFound->BrowserAt(nRow);
}

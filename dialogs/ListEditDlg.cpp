#include "dialogs/ListEditDlg.h"
#include "dialogs/ChangedList.h"
#include "dialogs/ListFindDlg.h"

#include "platform/VisibleName.h"
#include "res/Resource.h"

CListEditDlg::CListEditDlg() : CDialog(IDD_LIST_EDIT_DIALOG) {}

void CListEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODIFY, m_btnModify);
    DDX_Control(pDX, IDC_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_UP, m_btnUp);
    DDX_Control(pDX, IDC_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_SAVE, m_btnSave);
    DDX_Control(pDX, IDC_MOVE_TEN, m_chkMoveTen);
    DDX_Control(pDX, IDC_EXTERNAL_FILE, m_btnExternal);
    DDX_Control(pDX, IDC_TITLE_LIST, m_listTitles);
    DDX_Text(pDX, IDC_LIST_URL, m_strUrl);
    DDX_Text(pDX, IDC_LIST_COUNT, m_nCount);
}

std::span<const CDialog::MessageEntry> CListEditDlg::GetMessageMap() const {
    static const MessageEntry map[] = {
        OnNotify(IDC_UP, BN_CLICKED, &CListEditDlg::OnUp),
        OnNotify(IDC_DOWN, BN_CLICKED, &CListEditDlg::OnDown),
        OnNotify(IDC_TITLE_LIST, LBN_DBLCLK, &CListEditDlg::OnDblclkList),
        OnNotify(IDC_LIST_ADD, BN_CLICKED, &CListEditDlg::OnAdd),
        OnNotify(IDC_DELETE, BN_CLICKED, &CListEditDlg::OnDelete),
        OnNotify(IDC_MODIFY, BN_CLICKED, &CListEditDlg::OnModify),
        OnNotify(IDC_TITLE_LIST, LBN_SELCHANGE, &CListEditDlg::OnSelchangeList),
        OnNotify(IDC_SAVE, BN_CLICKED, &CListEditDlg::OnSave),
        OnNotify(IDC_EXTERNAL_FILE, BN_CLICKED, &CListEditDlg::OnExternalFile),
    };
    return map;
}

std::span<const CDialog::AccelEntry> CListEditDlg::GetAccelerators() const {
    static const AccelEntry keys[] = {
        OnAccel(VK_DELETE, 0, &CListEditDlg::OnDelete),
        OnAccel(VK_UP, FCONTROL, &CListEditDlg::OnUpOne),
        OnAccel(VK_DOWN, FCONTROL, &CListEditDlg::OnDownOne),
        OnAccel(VK_PRIOR, FCONTROL, &CListEditDlg::OnUpTen),
        OnAccel(VK_NEXT, FCONTROL, &CListEditDlg::OnDownTen),
        OnAccel(VK_F, FCONTROL, &CListEditDlg::OnFind),
    };
    return keys;
}

// The buttons keep their created states, which are the enabling rule's with nothing selected.
bool CListEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bModified = false;
    FillList();
    return true;
}

// The list shows the store's titles as they stand, without a copy: every change of the store
// made here is told to the list in the same step.
void CListEditDlg::FillList() {
    m_listTitles.SetCount(m_pStore->GetCount(),
                          [pStore = m_pStore](int i) { return pStore->TitleAt(i + 1); });
    m_nCount = m_listTitles.GetCount();
    UpdateData(false);
}

void CListEditDlg::UpdateButtons() {
    const int nSel = m_listTitles.GetCurSel();
    m_btnSave.EnableWindow(m_bModified);
    m_btnDelete.EnableWindow(nSel != -1);
    m_btnModify.EnableWindow(nSel != -1);
    m_btnUp.EnableWindow(nSel > 0);
    m_btnDown.EnableWindow(nSel != -1 && nSel + 1 != m_nCount);
}

void CListEditDlg::OnSelchangeList() {
    const int nSel = m_listTitles.GetCurSel();
    m_strUrl = nSel == -1 ? CString() : m_pStore->GetUrl(nSel + 1);
    UpdateButtons();
    UpdateData(false);
}

// The line of the bookmark found is selected and scrolled to, so that the buttons act on it.
void CListEditDlg::OnFind() {
    CListFindDlg dlg;
    dlg.m_pStore = m_pStore;
    dlg.m_pSearch = m_pSearch;
    if (dlg.DoModal() != IDOK || dlg.m_nEntry == 0)
        return;
    m_listTitles.SetCurSel(dlg.m_nEntry - 1);
    m_listTitles.SetFocus();
    OnSelchangeList();
}

void CListEditDlg::OnUp() {
    MoveUp(MoveSteps());
}

void CListEditDlg::OnDown() {
    MoveDown(MoveSteps());
}

// The keys move by the places they name, whatever the check box says.
void CListEditDlg::OnUpOne() {
    MoveUp(1);
}

void CListEditDlg::OnDownOne() {
    MoveDown(1);
}

void CListEditDlg::OnUpTen() {
    MoveUp(10);
}

void CListEditDlg::OnDownTen() {
    MoveDown(10);
}

int CListEditDlg::MoveSteps() {
    return m_chkMoveTen.GetCheck() ? 10 : 1;
}

void CListEditDlg::MoveUp(int nSteps) {
    int p = m_listTitles.GetCurSel() + 1;
    if (p <= 1)
        return;
    m_bModified = true;
    for (; nSteps > 0 && p > 1; --nSteps) {
        --p;
        SwapWithNext(p);
    }
    // Selected once it has arrived: each selection makes the list lay out its lines.
    m_listTitles.SetCurSel(p - 1);
    UpdateButtons();
}

void CListEditDlg::MoveDown(int nSteps) {
    int p = m_listTitles.GetCurSel() + 1;
    const int nLines = m_listTitles.GetCount();
    if (p == 0 || p == nLines)
        return;
    m_bModified = true;
    for (; nSteps > 0 && p < nLines; --nSteps) {
        SwapWithNext(p);
        ++p;
    }
    m_listTitles.SetCurSel(p - 1);
    UpdateButtons();
}

// Entries p and p + 1 change places, in the store and in the list alike. The two lines show
// each other's texts: removing a line and inserting it again would have the list drop its
// selection and lay out every line, twice a step.
void CListEditDlg::SwapWithNext(int p) {
    m_pStore->SwapEntries(p, p + 1);
    m_listTitles.LinesChanged(p - 1, p);
}

void CListEditDlg::OnDelete() {
    const int p = m_listTitles.GetCurSel() + 1;
    if (p == 0)
        return;
    // Joined, never formatted: a "%" in a stored text is shown as it stands.
    const CString text = "タイトル：" + QuoteInMessage(m_pStore->GetTitle(p)) + "\nＵＲＬ　：" +
                         QuoteInMessage(m_pStore->GetUrl(p)) + "\n\n上記の登録を削除しますか？";
    if (MessageBox(text, "登録項目の削除確認", MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    m_bModified = true;
    m_pStore->Delete(p);
    m_strUrl.Empty();
    m_listTitles.DeleteString(p - 1);
    --m_nCount;
    UpdateButtons();
    UpdateData(false);
}

void CListEditDlg::OnSave() {
    SaveList();
    m_bModified = false;
    UpdateButtons();
}

// False when another program changed the list file and the user kept what it holds: then
// nothing is written and the list is read again, the changes made here dropped.
bool CListEditDlg::SaveList() {
    if (SaveListAsking(*this, *m_pStore))
        return true;
    ReloadList();
    return false;
}

// The list shows what the file holds, even when the editor is about to close: its lines are
// the store's entries, read where they stand.
void CListEditDlg::ReloadList() {
    m_pStore->Reload(CUrlStore::FILE_LIST);
    m_strUrl.Empty();
    FillList();
}

void CListEditDlg::OnOK() {
    if (m_bModified)
        SaveList();
    CDialog::OnOK();
}

void CListEditDlg::OnCancel() {
    if (m_bModified) {
        if (MessageBox("リストが変更されています。保存しますか？", "確認",
                       MB_YESNO | MB_ICONWARNING) == IDYES)
            SaveList();
        else
            ReloadList();
    }
    CDialog::OnCancel();
}

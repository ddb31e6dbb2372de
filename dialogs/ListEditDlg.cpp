#include "dialogs/ListEditDlg.h"
#include "dialogs/ChangedList.h"
#include "dialogs/ListFindDlg.h"
#include "os/Translate.h"

#include "os/VisibleName.h"
#include "res/Resource.h"

#include <algorithm>
#include <string>

namespace {

// Lines count from 0, store positions from 1.
std::vector<int> PositionsOf(std::vector<int> lines) {
    for (int& line : lines)
        ++line;
    return lines;
}

std::vector<int> LinesOf(std::vector<int> positions) {
    for (int& p : positions)
        --p;
    return positions;
}

// fn(first, count) for each stretch of consecutive positions, from the first or the last.
template <typename Fn>
void ForEachStretch(const std::vector<int>& positions, bool bFromLast, Fn fn) {
    std::vector<std::pair<int, int>> stretches;
    for (size_t first = 0, last = 0; first < positions.size(); first = ++last) {
        while (last + 1 < positions.size() && positions[last + 1] == positions[last] + 1)
            ++last;
        stretches.emplace_back(positions[first], static_cast<int>(last - first + 1));
    }
    if (bFromLast)
        std::reverse(stretches.begin(), stretches.end());
    for (const auto& [first, count] : stretches)
        fn(first, count);
}

} // namespace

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
        OnAccel(VK_Z, FCONTROL, &CListEditDlg::OnUndo),
        OnAccel(VK_Y, FCONTROL, &CListEditDlg::OnRedo),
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
    if (m_iconOf)
        m_listTitles.SetPictures([this](int i) { return m_iconOf(m_pStore->UrlAt(i + 1)); },
                                 AfxLoadIcon(IDI_PAGE));
    m_nCount = m_listTitles.GetCount();
    UpdateData(false);
}

// With one line selected, the rule of a single selection; several are deleted and moved
// together, and modified one at a time.
void CListEditDlg::UpdateButtons() {
    const std::vector<int> lines = m_listTitles.GetSelItems();
    m_btnSave.EnableWindow(m_bModified);
    m_btnDelete.EnableWindow(!lines.empty());
    m_btnModify.EnableWindow(lines.size() == 1);
    m_btnUp.EnableWindow(!lines.empty() && lines.front() > 0);
    m_btnDown.EnableWindow(!lines.empty() && lines.back() + 1 != m_nCount);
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
    MoveLines(-MoveSteps());
}

void CListEditDlg::OnDown() {
    MoveLines(MoveSteps());
}

// The keys move by the places they name, whatever the check box says.
void CListEditDlg::OnUpOne() {
    MoveLines(-1);
}

void CListEditDlg::OnDownOne() {
    MoveLines(1);
}

void CListEditDlg::OnUpTen() {
    MoveLines(-10);
}

void CListEditDlg::OnDownTen() {
    MoveLines(10);
}

int CListEditDlg::MoveSteps() {
    return m_chkMoveTen.GetCheck() ? 10 : 1;
}

// The selected lines move together and stay selected, as far as the first of them can go up
// or the last down. A single line's URL stays shown.
void CListEditDlg::MoveLines(int nPlaces) {
    const std::vector<int> lines = m_listTitles.GetSelItems();
    if (lines.empty())
        return;
    const int nDelta = nPlaces < 0 ? std::max(nPlaces, -lines.front())
                                   : std::min(nPlaces, m_listTitles.GetCount() - 1 - lines.back());
    if (nDelta == 0)
        return;
    m_bModified = true;
    CListEdit edit = CListEdit::Moved(PositionsOf(lines), nDelta);
    edit.ApplyTo(*m_pStore);
    const std::vector<int> moved = LinesOf(edit.PositionsAfter());
    Done(std::move(edit));
    m_listTitles.SetSelItems(moved);
    UpdateButtons();
}

void CListEditDlg::OnDelete() {
    const std::vector<int> lines = m_listTitles.GetSelItems();
    if (lines.empty())
        return;
    if (MessageBox(DeleteQuestion(lines), Tr("登録項目の削除確認"), MB_OKCANCEL | MB_ICONWARNING) !=
        IDOK)
        return;
    m_bModified = true;
    CListEdit edit = CListEdit::Removing(*m_pStore, PositionsOf(lines));
    edit.ApplyTo(*m_pStore);
    Done(std::move(edit));
    m_strUrl.Empty();
    UpdateButtons();
    UpdateData(false);
}

// One line's title and URL, joined, never formatted: a "%" in a stored text is shown as it
// stands. Several lines are counted.
CString CListEditDlg::DeleteQuestion(const std::vector<int>& lines) const {
    if (lines.size() > 1)
        return CString(Format(TrN("%zu 件を削除しますか？", "%zu 件を削除しますか？", lines.size()),
                              lines.size()));
    const int p = lines.front() + 1;
    return CString(Format(Tr("タイトル：%1$s\nＵＲＬ　：%2$s\n\n上記の登録を削除しますか？"),
                          QuoteInMessage(m_pStore->GetTitle(p)).GetString(),
                          QuoteInMessage(m_pStore->GetUrl(p)).GetString()));
}

void CListEditDlg::OnUndo() {
    Replay(m_history.Undo());
}

void CListEditDlg::OnRedo() {
    Replay(m_history.Redo());
}

// A change just made to the store: the list is told, and the step kept to be undone.
void CListEditDlg::Done(CListEdit edit) {
    ShowEdit(edit);
    m_history.Record(std::move(edit));
}

// The lines of a change just made to the store, told to the list; the count follows.
void CListEditDlg::ShowEdit(const CListEdit& edit) {
    const std::vector<int>& positions = edit.Positions();
    switch (edit.GetKind()) {
    case CListEdit::Insert:
        ForEachStretch(positions, false,
                       [&](int first, int count) { m_listTitles.LinesInserted(first - 1, count); });
        break;
    case CListEdit::Remove:
        ForEachStretch(positions, true,
                       [&](int first, int count) { m_listTitles.DeleteLines(first - 1, count); });
        break;
    case CListEdit::Modify:
        m_listTitles.LinesChanged(positions.front() - 1, positions.front() - 1);
        break;
    case CListEdit::Move: {
        const int nDelta = edit.Delta();
        m_listTitles.LinesChanged(std::min(positions.front(), positions.front() + nDelta) - 1,
                                  std::max(positions.back(), positions.back() + nDelta) - 1);
        break;
    }
    }
    m_nCount = m_listTitles.GetCount();
}

// An undone or redone step changes the list as any other change does; the lines of the
// entries it brought back or moved are selected, so that the user sees what changed.
void CListEditDlg::Replay(const CListEdit* edit) {
    if (!edit)
        return;
    edit->ApplyTo(*m_pStore);
    ShowEdit(*edit);
    m_bModified = true;
    m_listTitles.SetSelItems(LinesOf(edit->PositionsAfter()));
    OnSelchangeList();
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
    m_history.Clear();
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
        if (MessageBox(Tr("リストが変更されています。保存しますか？"), Tr("確認"),
                       MB_YESNO | MB_ICONWARNING) == IDYES)
            SaveList();
        else
            ReloadList();
    }
    CDialog::OnCancel();
}

#include "dialogs/EntryDlg.h"
#include "os/Translate.h"

#include "res/Resource.h"

namespace {
const char* const CAPTION = N_("メッセージ");
const char* const URL_PROMPT = "http://"; // what an untouched URL field holds
} // namespace

CEntryDlg::CEntryDlg() : CDialog(IDD_ENTRY_DIALOG) {}

void CEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_AT_END, m_chkAddAtEnd);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Text(pDX, IDC_ENTRY_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_ENTRY_URL, m_strUrl);
    // The hidden static carries the add-at-end flag through the final read of OnOK.
    DDX_Text(pDX, IDC_ADD_AT_END_FLAG, m_strAddAtEnd);
}

std::span<const CDialog::MessageEntry> CEntryDlg::GetMessageMap() const {
    static const MessageEntry map[] = {
        OnNotify(IDC_ENTRY_TITLE, EN_CHANGE, &CEntryDlg::OnChangeTitle),
        OnNotify(IDC_ENTRY_URL, EN_CHANGE, &CEntryDlg::OnChangeUrl),
    };
    return map;
}

bool CEntryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* work = GetDlgItem(IDC_WORK))
        work->SetWindowText(Tr(m_strWork.GetString()));
    m_chkAddAtEnd.EnableWindow(m_strWork == WORK_ADD);
    return true;
}

// Writing the caller's texts at opening raises no change, so OK stays disabled until the
// user's first edit, in modify mode too.
void CEntryDlg::OnChangeTitle() {
    UpdateOKButton();
}

void CEntryDlg::OnChangeUrl() {
    UpdateOKButton();
}

void CEntryDlg::UpdateOKButton() {
    UpdateData(true);
    m_btnOK.EnableWindow(IsComplete());
}

bool CEntryDlg::IsComplete() const {
    return !m_strTitle.IsEmpty() && m_strUrl != URL_PROMPT && !m_strUrl.IsEmpty();
}

CString CEntryDlg::DuplicateMessage() const {
    const CUrlStore::Duplicates duplicates = m_pStore->FindDuplicates(m_strTitle, m_strUrl);
    if (duplicates.nTitle != 0 && duplicates.nUrl != 0)
        return Tr("そのタイトルとＵＲＬは存在します。\n入力しなおしてください。");
    if (duplicates.nTitle != 0)
        return Tr("そのタイトルは存在します。\n入力しなおしてください。");
    if (duplicates.nUrl != 0)
        return Tr("そのＵＲＬは存在します。\n入力しなおしてください。");
    return {};
}

void CEntryDlg::OnOK() {
    UpdateData(true);
    m_strAddAtEnd = m_chkAddAtEnd.GetCheck() ? "true" : "false";

    if (!IsComplete()) {
        MessageBox(Tr("入力されていない項目があります。\n入力してください。"), Tr(CAPTION),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }

    if (m_strWork != WORK_MODIFY) {
        const CString duplicate = DuplicateMessage();
        UpdateData(false); // puts the flag into the hidden static
        if (!duplicate.IsEmpty()) {
            MessageBox(duplicate, Tr(CAPTION), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    CDialog::OnOK();
}

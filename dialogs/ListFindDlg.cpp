/*
 * Searches the bookmarks again at each change of the typed text and shows the matches in a list
 * under the field. OnTextChange replaces the found set and hands its rows to the list; OnOK turns
 * the highlighted row into an entry number through that same set. The caller reads the number from
 * m_nEntry once the dialog has ended with OK.
 */
#include "dialogs/ListFindDlg.h"
#include "os/Translate.h"

#include "res/Resource.h"

CListFindDlg::CListFindDlg() : CDialog(IDD_LIST_FIND_DIALOG) {}

CListFindDlg::~CListFindDlg() = default;

void CListFindDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_TEXT, m_editText);
    DDX_Control(pDX, IDOK, m_btnChoose);
    DDX_Text(pDX, IDC_FIND_STATUS, m_strStatus);
}

std::span<const CDialog::MessageEntry> CListFindDlg::GetMessageMap() const {
    static const MessageEntry map[] = {
        OnNotify(IDC_FIND_TEXT, EN_CHANGE, &CListFindDlg::OnTextChange),
    };
    return map;
}

bool CListFindDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_searchList.Attach(m_editText);
    m_searchList.OnChoose([this](int) { RunHandler([this] { OnOK(); }); });
    // Nothing is taken once Escape has closed the list.
    m_searchList.OnEscape([this] { m_btnChoose.EnableWindow(false); });
    return true;
}

void CListFindDlg::OnTextChange() {
    const CString typed = m_editText.GetWindowText();
    m_pFound = std::make_unique<CFoundBookmarks>(*m_pStore, *m_pSearch, typed);
    const int nRows = m_pFound->GetCount();
    // The row callback holds a bare pointer into m_pFound, so that set has to live as long as its
    // rows are shown.
    m_searchList.Show(
        nRows, [pFound = m_pFound.get()](int i) { return pFound->RowAt(i); }, 0,
        m_pFound->CountText());
    m_btnChoose.EnableWindow(nRows > 0);
    m_strStatus = nRows == 0 && !typed.IsEmpty() ? Tr("一致する登録はありません。") : "";
    UpdateData(false);
}

void CListFindDlg::OnOK() {
    const int nRow = m_searchList.GetHighlight();
    // With no row highlighted the dialog stays open and m_nEntry is left alone.
    if (nRow < 0)
        return;
    m_nEntry = m_pFound->EntryAt(nRow);
    m_searchList.Close();
    CDialog::OnOK();
}

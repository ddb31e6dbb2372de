#include "app/LauncherDlg.h"
#include "app/FoundRows.h"
#include "os/Translate.h"

#include "os/FolderEntry.h"
#include "os/VisibleName.h"
#include "res/Resource.h"

CLauncherDlg::CLauncherDlg(CListReadAhead* pReadAhead)
    : CDialog(IDD_LAUNCHER_DIALOG), m_hIcon(AfxLoadIcon(IDR_MAINFRAME)),
      m_pStore(std::make_unique<CUrlStore>(pReadAhead)), m_search(*m_pStore), m_browsers(m_search) {
}

CLauncherDlg::~CLauncherDlg() {
    if (m_pInstance) {
        m_pInstance->OnCalled({});
        m_pInstance->OnRequest({});
    }
}

void CLauncherDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_JUMP, m_btnJump);
    DDX_Control(pDX, IDC_TITLE_BOX, m_cbTitle);
    DDX_Text(pDX, IDC_DISPLAY, m_strDisplay);
    // The count field counts the store's entries; the exchange binds a member, so the count
    // is read into m_nCount each time rather than kept there.
    m_nCount = m_pStore->GetCount();
    DDX_Text(pDX, IDC_COUNT, m_nCount);
}

std::span<const CDialog::MessageEntry> CLauncherDlg::GetMessageMap() const {
    static const MessageEntry map[] = {
        OnNotify(IDC_JUMP, BN_CLICKED, &CLauncherDlg::OnJump),
        OnNotify(IDC_ADD, BN_CLICKED, &CLauncherDlg::OnAdd),
        OnNotify(IDC_TITLE_BOX, CBN_SELCHANGE, &CLauncherDlg::OnTitleSelChange),
        OnNotify(IDC_SETTINGS, BN_CLICKED, &CLauncherDlg::OnSettings),
        OnNotify(IDC_TITLE_BOX, CBN_EDITUPDATE, &CLauncherDlg::OnTitleEditUpdate),
        OnNotify(IDC_HOME_PAGE, STN_CLICKED, &CLauncherDlg::OnHomePage),
        OnNotify(IDC_LIST_EDIT, BN_CLICKED, &CLauncherDlg::OnListEdit),
    };
    return map;
}

bool CLauncherDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    // Long lists want more than the template's six rows.
    m_cbTitle.SetMinVisible(20);
    FillTitleBox();
    m_strDisplay = "";
    m_cbTitle.SetFocus();
    UpdateData(false);
    AttachSearchList();
    StartLearning();
    WatchFiles();
    AnswerLaterStarts();
    FollowResidence();
    // What the first key typed needs is made beside the widgets: the search's texts and
    // type-ahead's indexes. The window shows once they are ready, so that no key waits for
    // them or walks the list.
    m_search.WaitUntilReady();
    m_pStore->WaitForIndexes();
    return true;
}

// What loading found is shown over the window, not alone before it.
void CLauncherDlg::OnFirstShown() {
    // Copied only now, so that the copying does not hold up the window's start.
    m_pStore->KeepListsInMemory();
    ShowLoadProblems();
    if (const std::string problem = m_prefs.TakeLoadProblem(); !problem.empty())
        MessageBox(CString(problem), Tr("メッセージ"), MB_ICONWARNING);
    ShowLearnProblem();
    ShowListenError();
    OfferBrowserBookmarks();
    HoldSummonKey(false);
    ShowIcons();
    FollowBrowsers();
}

// Files the store could not open or will not overwrite: each told once.
void CLauncherDlg::ShowLoadProblems() {
    CString problems = m_pStore->TakeLoadProblems();
    if (!problems.IsEmpty())
        MessageBox(problems, Tr("メッセージ"), MB_ICONWARNING);
}

void CLauncherDlg::FillTitleBox() {
    m_searchList.Close();
    m_cbTitle.ResetContent();
    // The box reads the store's titles where they stand. It is refilled after every change of
    // the store, but a dialog over the window (the list editor) changes the store first: rows
    // the store no longer has read as empty until then.
    m_cbTitle.SetCount(m_pStore->GetCount(), [this](int i) {
        return i < m_pStore->GetCount() ? m_pStore->TitleAt(i + 1) : std::string_view();
    });
    m_icons.ListChanged();
    // The count says which list it counts: wherever the program was started, the user sees
    // which file this is.
    if (CWnd* count = GetDlgItem(IDC_COUNT))
        count->SetToolTip(CString(
            Format(Tr("データファイル：%s"),
                   VisibleText(CFolderEntry::AbsolutePath(m_pStore->GetListPath())).GetString())));
    UpdateData(false);
}

void CLauncherDlg::UpdateJumpButton() {
    m_btnJump.EnableWindow(!m_cbTitle.GetWindowText().IsEmpty());
}

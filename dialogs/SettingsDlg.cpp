/*
 * Shows the settings, lets the browser and the data file be picked in a file dialog, and leaves
 * the results in the members for the caller. Texts and check boxes travel through DoDataExchange
 * both ways. The browser list is only attached there: OnInitDialog fills it from m_browsers, and
 * OnOK reads the ticks back.
 */
#include "dialogs/SettingsDlg.h"
#include "os/Translate.h"

#include "platform/FileDialog.h"
#include "res/Resource.h"

// 0x121004: no read-only box, an existing file only, no network button, and a chosen link
// returned as the link itself.
constexpr unsigned CHOOSER_FLAGS =
    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON | OFN_NODEREFERENCELINKS;

CSettingsDlg::CSettingsDlg() : CDialog(IDD_SETTINGS_DIALOG) {}

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BROWSER, m_strBrowser);
    DDX_Text(pDX, IDC_DATA_FILE, m_strDataFile);
    DDX_Text(pDX, IDC_HOME_PAGE_URL, m_strHomePage);
    DDX_Check(pDX, IDC_STAY_RESIDENT, m_bStayResident);
    DDX_Text(pDX, IDC_SUMMON_KEY, m_strSummonKey);
    DDX_Check(pDX, IDC_LEARN, m_bLearn);
    DDX_Check(pDX, IDC_ICONS, m_bIcons);
    DDX_Control(pDX, IDC_SEARCH_BROWSERS, m_listBrowsers);
    DDX_Text(pDX, IDC_BROWSERS_PROBLEM, m_strBrowsersProblem);
}

std::span<const CDialog::MessageEntry> CSettingsDlg::GetMessageMap() const {
    static const MessageEntry map[] = {
        OnNotify(IDC_BROWSE_BROWSER, BN_CLICKED, &CSettingsDlg::OnBrowseBrowser),
        OnNotify(IDC_NO_BROWSER, BN_CLICKED, &CSettingsDlg::OnNoBrowser),
        OnNotify(IDC_BROWSE_DATA_FILE, BN_CLICKED, &CSettingsDlg::OnBrowseDataFile),
    };
    return map;
}

bool CSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // With no help text the summon key's label and tooltips stay as the dialog created them.
    if (!m_strDesktopKeyHelp.IsEmpty()) {
        CWnd* help = GetDlgItem(IDC_SUMMON_KEY_HELP);
        help->SetWindowText(Tr("デスクトップで設定"));
        help->SetToolTip(m_strDesktopKeyHelp);
        GetDlgItem(IDC_SUMMON_KEY)->SetToolTip(m_strDesktopKeyHelp);
    }
    // Lines are added in the order of m_browsers, and OnOK relies on that: it takes line i as the
    // tick of browser i.
    for (const Browser& browser : m_browsers)
        m_listBrowsers.SetCheck(m_listBrowsers.AddString(browser.m_strName), browser.m_bTicked);
    return true;
}

void CSettingsDlg::OnOK() {
    // The ticks are read while the list still exists, before the base class ends the dialog; a
    // cancel leaves m_browsers untouched.
    for (int i = 0; i < static_cast<int>(m_browsers.size()); ++i)
        m_browsers[i].m_bTicked = m_listBrowsers.GetCheck(i) != 0;
    CDialog::OnOK();
}

// Each handler reads the fields first: writing the members back keeps the home page typed.
void CSettingsDlg::OnBrowseBrowser() {
    UpdateData(true);
    CFileDialog chooser(true, "", "", CHOOSER_FLAGS,
                        Tr("ﾌﾟﾛｸﾞﾗﾑ(*.exe;*.com)|*.exe;*.com|すべて(*.*)|*.*||"), this);
    chooser.SetTitle(Tr("ブラウザの選択"));
    // Where the browser is, else among the programs.
    const std::string& browser = m_strBrowser.str();
    // The folder is the path up to its last slash: "/opt/web/browser" gives "/opt/web". NO_BROWSER
    // is no path, so an empty folder stands in its place and "/usr/bin" comes next.
    chooser.SetInitialFolders(
        {m_strBrowser == NO_BROWSER ? CString() : CString(browser.substr(0, browser.rfind('/'))),
         "/usr/bin"});
    // After a cancel the member still holds what UpdateData(true) read, so the field is written
    // back unchanged.
    if (chooser.DoModal() == IDOK)
        m_strBrowser = chooser.GetPathName();
    UpdateData(false);
}

void CSettingsDlg::OnNoBrowser() {
    UpdateData(true);
    // Replaces the field's text with the marker that OnBrowseBrowser tests for.
    m_strBrowser = NO_BROWSER;
    UpdateData(false);
}

void CSettingsDlg::OnBrowseDataFile() {
    UpdateData(true);
    CFileDialog chooser(false, "qvl", "", CHOOSER_FLAGS, Tr("ﾃﾞｰﾀﾌｧｲﾙ(*.qvl)|*.qvl||"), this);
    chooser.SetTitle(Tr("データファイル"));
    if (chooser.DoModal() == IDOK)
        m_strDataFile = chooser.GetPathName();
    UpdateData(false);
}

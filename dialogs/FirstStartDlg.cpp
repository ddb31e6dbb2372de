#include "dialogs/FirstStartDlg.h"

#include "res/Resource.h"

#include <string>

CFirstStartDlg::CFirstStartDlg() : CDialog(IDD_FIRST_START_DIALOG) {}

void CFirstStartDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROFILES, m_listProfiles);
}

bool CFirstStartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const Profile& profile : m_profiles) {
        const CString count = profile.m_nBookmarks < 0
                                  ? CString("読み込めません")
                                  : CString(std::to_string(profile.m_nBookmarks) + "件");
        const int nLine = m_listProfiles.AddString(profile.m_strName + "　" + count);
        m_listProfiles.SetCheck(nLine, profile.m_bTicked && profile.m_nBookmarks > 0);
        m_listProfiles.Enable(nLine, profile.m_nBookmarks > 0);
    }
    return true;
}

void CFirstStartDlg::OnOK() {
    bool bAny = false;
    for (int i = 0; i < static_cast<int>(m_profiles.size()); ++i) {
        m_profiles[i].m_bTicked = m_listProfiles.GetCheck(i) != 0;
        bAny = bAny || m_profiles[i].m_bTicked;
    }
    if (!bAny) {
        MessageBox("取り込むプロファイルに印を付けてください。", "メッセージ",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDialog::OnOK();
}

/*
 * Shows the caller's profiles as lines to tick and, on OK, writes the ticks back into the same
 * vector. Lines and profiles are matched by index alone, so the list must keep the order in which
 * OnInitDialog adds them.
 */
#include "dialogs/FirstStartDlg.h"
#include "os/Translate.h"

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
        const CString count =
            profile.m_nBookmarks < 0
                ? CString(Tr("読み込めません"))
                : CString(Format(TrN("%d件", "%d件", profile.m_nBookmarks), profile.m_nBookmarks));
        // TRANSLATORS: a browser profile's name and its count of bookmarks.
        const int nLine = m_listProfiles.AddString(
            CString(Format(Tr("%1$s　%2$s"), profile.m_strName.GetString(), count.GetString())));
        // With a count of 0 or -1 the line opens unticked, even if the caller had ticked it, and
        // is disabled.
        m_listProfiles.SetCheck(nLine, profile.m_bTicked && profile.m_nBookmarks > 0);
        m_listProfiles.Enable(nLine, profile.m_nBookmarks > 0);
    }
    return true;
}

void CFirstStartDlg::OnOK() {
    bool bAny = false;
    for (int i = 0; i < static_cast<int>(m_profiles.size()); ++i) {
        // Stored before the check below, so m_profiles already has the current ticks when the
        // dialog stays open.
        m_profiles[i].m_bTicked = m_listProfiles.GetCheck(i) != 0;
        bAny = bAny || m_profiles[i].m_bTicked;
    }
    if (!bAny) {
        MessageBox(Tr("取り込むプロファイルに印を付けてください。"), Tr("メッセージ"),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDialog::OnOK();
}

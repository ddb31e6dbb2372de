#include "app/LauncherDlg.h"
#include "os/Translate.h"

// While the settings say to stay resident, the window has its tray icon, and ending it only
// hides it; the icon goes when they say no more.
void CLauncherDlg::FollowResidence() {
    if (!m_prefs.Get(prefs::kStayResident)) {
        m_pTray.reset();
        return;
    }
    if (m_pTray)
        return;
    const auto handler = [this](void (CLauncherDlg::*pfn)()) {
        return [this, pfn] { RunHandler([this, pfn] { (this->*pfn)(); }); };
    };
    m_pTray = std::make_unique<CTrayIcon>(
        m_hIcon, "QUIVERMARK",
        std::vector<CTrayIcon::Item>{{Tr("開く(&O)"), handler(&CLauncherDlg::OnTrayOpen)},
                                     {Tr("設定(&C)"), handler(&CLauncherDlg::OnTraySettings)},
                                     {Tr("終了(&X)"), handler(&CLauncherDlg::OnTrayExit)}},
        handler(&CLauncherDlg::OnTrayOpen));
}

void CLauncherDlg::OnTrayOpen() {
    ShowInFront(true);
}

// The settings over the window, as its "設定(&C)" opens them.
void CLauncherDlg::OnTraySettings() {
    ShowInFront(false);
    if (IsIdle())
        OnSettings();
}

// A dialog open over the window holds work of its own: it comes to the front instead.
void CLauncherDlg::OnTrayExit() {
    if (IsIdle())
        EndAsking();
    else
        ShowInFront(false);
}

// What was typed stays for the next time, selected then, so that typing replaces it.
void CLauncherDlg::HideInBackground() {
    m_searchList.Close();
    ShowWindow(SW_HIDE);
}

// A later start, the tray or the summon key: the window shows where the user is, in front,
// and, with nothing open over it, may take the keys at once. What the files' changes meant
// while it was hidden is told now.
void CLauncherDlg::ShowInFront(bool bTakeKeys, const std::string& activationToken) {
    const bool bWasHidden = !IsWindowVisible();
    ShowWindow(SW_SHOW);
    SetForegroundWindow(activationToken);
    if (!IsIdle())
        return;
    if (bTakeKeys) {
        m_cbTitle.SetFocus();
        m_cbTitle.SetEditSel(0, -1);
    }
    if (bWasHidden)
        TellFileChanges();
}

// "quivermark --quit": the window ends as its "終了" ends it, asking first about quick adds
// no save could write, over the window, and says whether it did.
bool CLauncherDlg::OnQuitRequest(const CSingleInstance::Answer& answer) {
    if (!IsIdle())
        return false;
    if (EndAsking())
        answer({CSingleInstance::kQuit});
    else
        answer({CSingleInstance::kKept});
    return true;
}

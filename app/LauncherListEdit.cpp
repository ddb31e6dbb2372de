#include "app/LauncherDlg.h"

#include "dialogs/ListEditDlg.h"

// After OK and Cancel alike the window shows the store as the editor left it.
void CLauncherDlg::OnListEdit() {
    CListEditDlg dlg;
    dlg.m_pStore = m_pStore.get();
    dlg.m_pSearch = &m_search;
    if (m_bIcons)
        dlg.m_iconOf = [this](std::string_view url) { return m_icons.Find(url); };
    dlg.DoModal();

    m_strDisplay.Empty();
    FillTitleBox();
    UpdateJumpButton();
    UpdateData(false);
    ShowLoadProblems(); // a file that the editor's No could not read again
    AskAgainForBlocked();
}

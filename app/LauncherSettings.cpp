#include "app/LauncherDlg.h"

#include "dialogs/ChangedList.h"
#include "dialogs/SettingsDlg.h"
#include "res/Resource.h"

// Shown in the browser field while no browser is set; never stored.
static const CString NO_BROWSER = "(none)";

void CLauncherDlg::OnSettings() {
    CSettingsDlg dlg;
    dlg.m_strBrowser = m_pStore->GetBrowser();
    dlg.m_strDataFile = m_pStore->GetListPath();
    if (dlg.m_strBrowser.IsEmpty())
        dlg.m_strBrowser = NO_BROWSER;

    if (dlg.DoModal() == IDOK) {
        if (dlg.m_strBrowser != m_pStore->GetBrowser() && dlg.m_strBrowser != NO_BROWSER) {
            // What another program wrote to the settings file stays; only the browser changes.
            m_pStore->ReloadIfChanged(CUrlStore::FILE_SETTINGS);
            m_pStore->SetBrowser(dlg.m_strBrowser);
            m_pStore->Save(CUrlStore::FILE_SETTINGS);
        }
        if (dlg.m_strDataFile != m_pStore->GetListPath()) {
            // The list in memory goes to the old file before the switch, unless another
            // program wrote that file meanwhile and the user keeps what it wrote.
            if (MayWriteOverList(*this, *m_pStore))
                m_pStore->Save(CUrlStore::FILE_LIST);
            m_pStore->SetListPath(dlg.m_strDataFile);
            m_pStore->Reload(CUrlStore::FILE_LIST);
            FillTitleBox();
            ShowLoadProblems();
            WatchFiles();
        }
    }
    UpdateJumpButton();
}

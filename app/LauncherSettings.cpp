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
        if (dlg.m_strDataFile != m_pStore->GetListPath())
            SwitchList(dlg.m_strDataFile);
    }
    UpdateJumpButton();
}

// The list in memory goes to the old file before the switch. An old file that the store will
// not save over keeps its content, and what no file holds is dropped only if the user agrees.
void CLauncherDlg::SwitchList(const CString& path) {
    if (!m_pStore->RefusesSave(CUrlStore::FILE_LIST)) {
        // Unless another program wrote the old file meanwhile and the user keeps what it wrote.
        if (MayWriteOverList(*this, *m_pStore))
            m_pStore->Save(CUrlStore::FILE_LIST);
    } else if (m_pStore->HasUnsavedEntries() &&
               MessageBox(
                   "どのファイルにも保存されていない登録があります。"
                   "データファイルを切り替えると、これらの登録は失われます。切り替えますか？",
                   "確認", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (m_pStore->SwitchList(path)) {
        FillTitleBox();
        WatchFiles();
    }
    ShowLoadProblems();
}

#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "address/AddressRules.h"
#include "dialogs/ChangedList.h"
#include "dialogs/SettingsDlg.h"
#include "os/FileException.h"
#include "os/VisibleName.h"
#include "platform/KeyField.h"
#include "res/Resource.h"

// The home page as an entry's URL is completed; an emptied field means none.
static CString HomePageOf(CString typed) {
    return typed.TrimLeft().TrimRight().IsEmpty() ? CString() : CAddressRules().Complete(typed);
}

void CLauncherDlg::OnSettings() {
    CSettingsDlg dlg;
    dlg.m_strBrowser = m_pStore->GetBrowser();
    dlg.m_strDataFile = m_pStore->GetListPath();
    dlg.m_strHomePage = m_pStore->GetHomePage();
    if (dlg.m_strBrowser.IsEmpty())
        dlg.m_strBrowser = CSettingsDlg::NO_BROWSER;
    dlg.m_bStayResident = m_prefs.Get(prefs::kStayResident);
    dlg.m_strSummonKey = KeyFieldText(CString(m_prefs.Get(prefs::kSummonKey)));
    dlg.m_strDesktopKeyHelp = DesktopKeyHelp();
    dlg.m_bLearn = m_prefs.Get(prefs::kLearn);
    dlg.m_bIcons = m_prefs.Get(prefs::kIcons);
    const std::vector<std::string> browserFolders = ShowBrowsersIn(dlg);

    if (dlg.DoModal() == IDOK) {
        const CString browser =
            dlg.m_strBrowser == CSettingsDlg::NO_BROWSER ? CString() : dlg.m_strBrowser;
        const CString homePage = HomePageOf(dlg.m_strHomePage);
        const bool bBrowser = browser != m_pStore->GetBrowser();
        const bool bHomePage = homePage != m_pStore->GetHomePage();
        if (bBrowser || bHomePage) {
            // What another program wrote to the settings file stays; only what the user
            // changed here changes.
            const auto applyChanges = [&] {
                if (bBrowser)
                    m_pStore->SetBrowser(browser);
                if (bHomePage)
                    m_pStore->SetHomePage(homePage);
                return true;
            };
            applyChanges();
            m_pStore->SaveMerged(CUrlStore::FILE_SETTINGS, applyChanges);
        }
        if (dlg.m_strDataFile != m_pStore->GetListPath())
            SwitchHeldList(dlg.m_strDataFile);
        const bool bKeyChanged =
            dlg.m_strSummonKey != KeyFieldText(CString(m_prefs.Get(prefs::kSummonKey)));
        TakeBrowsersFrom(dlg, browserFolders);
        SavePreferences(dlg);
        if (bKeyChanged)
            HoldSummonKey(true);
    }
    UpdateJumpButton();
}

// Only what the user changed is written, into the file as it stands: another window on another
// list shares it. A key the file names in a way the field cannot show counts as none.
void CLauncherDlg::SavePreferences(const CSettingsDlg& dlg) {
    if (dlg.m_bStayResident != m_prefs.Get(prefs::kStayResident))
        m_prefs.Set(prefs::kStayResident, dlg.m_bStayResident);
    if (dlg.m_strSummonKey != KeyFieldText(CString(m_prefs.Get(prefs::kSummonKey))))
        m_prefs.Set(prefs::kSummonKey, dlg.m_strSummonKey.str());
    if (dlg.m_bLearn != m_prefs.Get(prefs::kLearn)) {
        m_prefs.Set(prefs::kLearn, dlg.m_bLearn);
        LearningChanged();
    }
    const bool bIcons = dlg.m_bIcons != m_prefs.Get(prefs::kIcons);
    if (bIcons)
        m_prefs.Set(prefs::kIcons, dlg.m_bIcons);
    if (const std::string problem = m_prefs.Save(); !problem.empty())
        MessageBox(CString(Format(Tr("ユーザーごとの設定を保存できませんでした。\n%s"
                                     "\n変更した設定は、QUIVERMARK を終了するまで使います。"),
                                  problem.c_str())),
                   Tr("メッセージ"), MB_ICONWARNING);
    FollowResidence();
    if (bIcons)
        ShowIcons();
}

// The new list's folder is held before anything is written: another program's window there
// would save over what this one writes. However the switch ends, the folder of the list the
// window is on stays held, and the one it started in, whose settings file it still uses.
void CLauncherDlg::SwitchHeldList(const CString& path) {
    if (!m_pInstance) {
        SwitchList(path);
        return;
    }
    if (!m_pInstance->ClaimListFolder(path.str())) {
        MessageBox(CString(Format(Tr("データファイル「%s」のフォルダーは、別の QUIVERMARK が使って"
                                     "います。そのプログラムを終了してから切り替えてください。"
                                     "データファイルは切り替えませんでした。"),
                                  QuoteInMessage(path).GetString())),
                   Tr("メッセージ"), MB_ICONWARNING);
        return;
    }
    try {
        SwitchList(path);
    } catch (const CFileException&) {
        m_pInstance->ReleaseListFoldersBut(m_pStore->GetListPath().str());
        throw;
    }
    m_pInstance->ReleaseListFoldersBut(m_pStore->GetListPath().str());
    ShowListenError();
}

// The list in memory goes to the old file before the switch. An old file that the store will
// not save over keeps its content, and what no file holds is dropped only if the user agrees.
void CLauncherDlg::SwitchList(const CString& path) {
    if (!m_pStore->RefusesSave(CUrlStore::FILE_LIST)) {
        // Unless another program wrote the old file meanwhile and the user keeps what it wrote.
        SaveListAsking(*this, *m_pStore);
    } else if (m_pStore->HasUnsavedEntries() &&
               MessageBox(
                   Tr("どのファイルにも保存されていない登録があります。"
                      "データファイルを切り替えると、これらの登録は失われます。切り替えますか？"),
                   Tr("確認"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (m_pStore->SwitchList(path)) {
        FillTitleBox();
        WatchFiles();
        ShowIcons(); // the new list's own
        StartLearning();
    }
    ShowLoadProblems();
    ShowLearnProblem();
}

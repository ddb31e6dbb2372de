#pragma once

#include "app/LauncherTypeAhead.h"
#include "app/LiveBrowsers.h"
#include "learn/LearnedChoices.h"
#include "platform/Dialog.h"
#include "platform/FolderWatch.h"
#include "platform/SearchList.h"
#include "platform/SingleInstance.h"
#include "platform/SummonKey.h"
#include "platform/TrayIcon.h"
#include "prefs/Preferences.h"
#include "search/BookmarkSearch.h"
#include "siteicons/SiteIconsLoader.h"
#include "store/ConflictCopies.h"
#include "store/UrlStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFoundRows;
class CSettingsDlg;

// The main window: the title box, opening, type-ahead, quick add, and the commands
// that run the list editor and the settings dialog.
class CLauncherDlg : public CDialog {
public:
    // The store takes its list from pReadAhead when that read the file as it stands.
    explicit CLauncherDlg(CListReadAhead* pReadAhead = nullptr);
    ~CLauncherDlg() override;

    void FillTitleBox();

    // The sites' icons the window shows: as current as they will be once it is idle.
    const CSiteIconsLoader& Icons() const { return m_icons; }

    // The program's hold on its folders, which the window answers later starts on and the
    // settings take for a list in another folder; none when the window runs alone (tests).
    CSingleInstance* m_pInstance = nullptr;
    // The list is the user's data folder's: while it is empty, its first start offers the
    // browsers' bookmarks.
    bool m_bOfferBrowsers = false;
    // Seconds since the epoch, by which the choices the search list learns fade: the
    // system's clock unless set.
    std::function<std::int64_t()> m_clock;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::span<const MessageEntry> GetMessageMap() const override;
    bool OnInitDialog() override;
    void OnFirstShown() override;
    void OnCancel() override; // Escape, 終了 and the close box

    // Opening (LauncherOpen.cpp)
    void OnJump();
    bool OpenChosen(); // true when a page was handed on
    void OnHomePage();
    bool OpenUrl(CString url); // true when it was handed on
    void ShowBrowserHelp();

    // Type-ahead (LauncherTypeAhead.cpp)
    void OnTitleEditUpdate();
    void OnTitleSelChange();
    // nEntry: the first entry whose text of text's kind is text, when already known.
    void ShowOtherHalf(CString text, int nEntry = 0);
    void ShowTypedAgain(const CString& typed);

    // The search list under the title box (LauncherSearch.cpp)
    void AttachSearchList();
    void ShowSearchList();
    void FillSearchList(const CString& typed, const CString& text);
    void OnSearchHighlight(int nRow);
    void ShowRowUrl(int nRow);
    void OnSearchChoose(int nRow);
    void ShowTyping();
    int ChosenRow(const CString& text);
    int ChosenEntry(const CString& text);
    const CBrowserBookmark* ChosenBrowserBookmark(const CString& text);

    // What the user opened before for what was typed, while the Learn setting is on
    // (LauncherLearn.cpp)
    void StartLearning();
    void LearningChanged(); // turned off, every list's choices are forgotten
    std::vector<int> ChosenBefore(const CString& typed) const;
    void RememberChoice(int nEntry);
    void OnSearchForget(int nRow);
    void ShowLearnProblem();
    std::int64_t Now() const;

    // Quick add (LauncherAdd.cpp)
    void OnAdd();
    void AddEntry(CString title, CString url);
    void ShowFirstEntry();
    bool SaveAddedEntries();
    void AskAgainForBlocked();

    // The list editor (LauncherListEdit.cpp) and the settings (LauncherSettings.cpp)
    void OnListEdit();
    void OnSettings();
    void SavePreferences(const CSettingsDlg& dlg);
    void SwitchHeldList(const CString& path);
    void SwitchList(const CString& path);

    // Other programs' changes to the files (LauncherReload.cpp)
    void WatchFiles();
    void OnFilesChanged();
    void TellFileChanges();
    void ShowConflictCopies();

    // The sites' icons before the titles (LauncherIcons.cpp)
    void ShowIcons();
    void OnIconsChanged();
    PicturePtr IconOf(int nEntry) const;

    // Later starts on the same folders (LauncherHandOver.cpp)
    void AnswerLaterStarts();
    bool OnHandedOver(const CHandOverMessage& request, const CSingleInstance::Answer& answer);
    void ShowListenError();

    // Staying resident (LauncherResident.cpp)
    bool StaysResident() const { return m_pTray != nullptr; }
    void FollowResidence();
    void OnTrayOpen();
    void OnTraySettings();
    void OnTrayExit();
    void HideInBackground();
    // bTakeKeys: the title box takes them, its text selected, unless a dialog is open.
    void ShowInFront(bool bTakeKeys, const std::string& activationToken = {});
    bool OnQuitRequest(const CSingleInstance::Answer& answer);
    bool EndAsking();

    // The first start (LauncherFirstStart.cpp)
    void OfferBrowserBookmarks();

    // The key that calls the window from anywhere (LauncherSummon.cpp)
    CSummonKey& SummonKey();
    void HoldSummonKey(bool bChosen);
    void OnSummonKey(const std::string& activationToken);
    void ShowSummonOutcome(CSummonKey::Outcome outcome);
    CString DesktopKeyHelp();
    void BindInDesktop(const CKeyChord& chord);

    // The browsers' bookmarks the search list finds too (LauncherBrowsers.cpp)
    void FollowBrowsers();
    std::vector<std::string> ShowBrowsersIn(CSettingsDlg& dlg);
    void TakeBrowsersFrom(const CSettingsDlg& dlg, const std::vector<std::string>& folders);

    void UpdateJumpButton(); // enabled while the title box holds text
    void ShowLoadProblems();

    CButton m_btnJump;
    CComboBox m_cbTitle;
    CString m_strDisplay;
    int m_nCount = 0; // the count field's number: the store's count, read at each exchange
    HICON m_hIcon;
    std::unique_ptr<CUrlStore> m_pStore;
    CPreferences m_prefs; // the user's own, for every list
    // While the window stays resident: ending it hides it, and the tray brings it back.
    std::unique_ptr<CTrayIcon> m_pTray;
    // The list was read again while the window was hidden: what that means for quick adds
    // no save could write waits until it shows.
    bool m_bListReread = false;
    CFolderWatch m_watch;
    CConflictCopies m_conflictCopies;

    CLauncherTypeAhead m_typeAhead; // what the user typed, and what type-ahead showed then

    CBookmarkSearch m_search;
    CLiveBrowsers m_browsers; // the profiles' bookmarks the search finds too
    CSearchList m_searchList;
    std::unique_ptr<CFoundRows> m_pFound;        // the search list's rows
    std::unique_ptr<CLearnedChoices> m_pLearned; // while learning, the list's choices

    std::unique_ptr<CSummonKey> m_pSummonKey; // once the settings name a key
    std::string m_strSummonKey;               // its text, for messages
    bool m_bSummonKeyChosen = false;          // by the user in the settings, just now
    CSiteIconsLoader m_icons;                 // while the settings show them
    bool m_bIcons = false; // shown: the settings ask for them and a browser keeps some
};

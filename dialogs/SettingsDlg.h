#pragma once

#include "platform/Dialog.h"

#include <vector>

// The browser program and the list file, each chosen through its "参照" button, and the home
// page; below them the user's own settings, which hold for every list, among them the browser
// profiles whose bookmarks the search list finds too. Applying the result is the caller's step.
class CSettingsDlg : public CDialog {
public:
    CSettingsDlg();

    // Shown in the browser field while no browser is set; never stored.
    static constexpr const char* NO_BROWSER = "(none)";

    CString m_strBrowser; // NO_BROWSER while no browser is set
    CString m_strDataFile;
    CString m_strHomePage; // as typed
    bool m_bStayResident = false;
    CString m_strSummonKey; // in Qt's portable text; empty for none
    // How to bind the key in the desktop's own settings, where the program cannot hold one;
    // empty where it can.
    CString m_strDesktopKeyHelp;
    bool m_bLearn = true;
    bool m_bIcons = true;
    struct Browser {
        CString m_strName; // as the user knows it, ready to show
        bool m_bTicked;    // as the dialog opens, and as the user left it on OK
    };
    std::vector<Browser> m_browsers; // set by the caller
    CString m_strBrowsersProblem;    // why ticked ones are not found, shown under them

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    std::span<const MessageEntry> GetMessageMap() const override;
    void OnBrowseBrowser();
    void OnNoBrowser();
    void OnBrowseDataFile();

private:
    CCheckListBox m_listBrowsers;
};

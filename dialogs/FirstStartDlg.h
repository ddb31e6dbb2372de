#pragma once

#include "platform/Dialog.h"

#include <vector>

// The browsers' profiles offered on the first start, each with how many bookmarks it holds,
// for the user to tick those to bring in. A profile with none, or one that could not be
// read, is shown but cannot be ticked.
class CFirstStartDlg : public CDialog {
public:
    CFirstStartDlg();

    struct Profile {
        CString m_strName; // as the user knows it, ready to show
        int m_nBookmarks;  // -1: it could not be read
        bool m_bTicked;    // as the dialog opens, and as the user left it on OK
    };
    std::vector<Profile> m_profiles; // set by the caller

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CCheckListBox m_listProfiles;
};

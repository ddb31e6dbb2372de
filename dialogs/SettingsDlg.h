#pragma once

#include "platform/Dialog.h"

// The browser program and the list file, each chosen through its "参照" button; applying
// the result is the caller's step.
class CSettingsDlg : public CDialog {
public:
    CSettingsDlg();

    CString m_strBrowser; // "(none)" while no browser is set
    CString m_strDataFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::span<const MessageEntry> GetMessageMap() const override;
    void OnBrowseBrowser();
    void OnBrowseDataFile();
};

#pragma once

#include "platform/Wnd.h"

#include <initializer_list>
#include <memory>

// File chooser option flags.
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
constexpr unsigned OFN_NONETWORKBUTTON = 0x20000;
constexpr unsigned OFN_NODEREFERENCELINKS = 0x100000;

// The user's folder for downloads, as the desktop names it (XDG user folders); it may not
// exist.
CString UserDownloadFolder();

// The open- or save-style file chooser. The filter has the form
// "description|patterns|description|patterns||"; the first choice is selected.
class CFileDialog {
public:
    CFileDialog(bool bOpenFileDialog, const CString& defExt, const CString& fileName,
                unsigned flags, const CString& filter, CWnd* pParentWnd);
    ~CFileDialog();

    void SetTitle(const CString& title);
    // The chooser opens in the first of these that is a folder, else in the current folder.
    void SetInitialFolders(std::initializer_list<CString> folders);
    int DoModal();               // IDOK or IDCANCEL
    CString GetPathName() const; // the full path chosen

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

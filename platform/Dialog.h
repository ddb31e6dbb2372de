#pragma once

#include "platform/Wnd.h"
#include "res/StandardIds.h"

#include <functional>
#include <memory>
#include <span>

// Control notifications a message map can bind.
enum Notify {
    BN_CLICKED,
    EN_CHANGE,
    CBN_SELCHANGE,
    CBN_EDITUPDATE,
    LBN_SELCHANGE,
    LBN_DBLCLK,
    STN_CLICKED
};

// Message box styles.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Keys an accelerator table binds, and the modifier it may ask for.
enum VirtualKey : unsigned { VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_DELETE, VK_F, VK_Y, VK_Z };
constexpr unsigned FCONTROL = 0x1;

// An icon from the program's resources.
using HICON = const struct IconResource*;
HICON AfxLoadIcon(int nIDResource);

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    bool m_bSaveAndValidate; // true: controls to members; false: members to controls
    CDialog* m_pDlgWnd;
    bool m_bFailed = false; // a field held no number where one was expected
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);   // written in decimal
void DDX_Check(CDataExchange* pDX, int nIDC, bool& value); // a check box ticked or not

// A modal dialog built from a resource template.
class CDialog : public CWnd {
public:
    explicit CDialog(int nIDTemplate);
    ~CDialog() override;

    // Builds the window from the template, runs it modally and returns the result
    // given to EndDialog (IDCANCEL for Escape and the close box); -1 without a template.
    virtual int DoModal();
    // Runs DoDataExchange with notifications held back; false when a number could not be read.
    bool UpdateData(bool bSaveAndValidate = true);
    void EndDialog(int nResult);
    CWnd* GetDlgItem(int nID); // a handle owned by the dialog; null when there is no such control
    int MessageBox(const CString& text, const CString& caption, unsigned nType = MB_OK);
    void SetIcon(HICON hIcon, bool bBigIcon);
    // Running, with no dialog or message box open over it and no job that the windows wait
    // for: waiting for the user, shown or hidden.
    bool IsIdle() const;
    // SW_HIDE takes the running window off the screen without ending its run; SW_SHOW puts
    // it back, on the screen the pointer is on, before it returns.
    void ShowWindow(int nCmdShow) override;

protected:
    using Handler = void (CDialog::*)();
    struct MessageEntry {
        int nID;
        Notify nCode;
        Handler pfn;
    };
    template <class T> static MessageEntry OnNotify(int nID, Notify nCode, void (T::*pfn)()) {
        return {nID, nCode, static_cast<Handler>(pfn)};
    }
    virtual std::span<const MessageEntry> GetMessageMap() const { return {}; }
    // Keys that run a handler wherever the focus is in the window.
    struct AccelEntry {
        unsigned nKey; // a VirtualKey
        unsigned fModifiers;
        Handler pfn;
    };
    template <class T>
    static AccelEntry OnAccel(unsigned nKey, unsigned fModifiers, void (T::*pfn)()) {
        return {nKey, fModifiers, static_cast<Handler>(pfn)};
    }
    virtual std::span<const AccelEntry> GetAccelerators() const { return {}; }

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual bool
    OnInitDialog();          // writes the members into the controls; true: focus the first tab stop
    virtual void OnOK();     // reads the controls, ends with IDOK
    virtual void OnCancel(); // ends with IDCANCEL, reads nothing
    // Once the window is on screen (first painted), run as a handler: what it shows
    // appears over the window.
    virtual void OnFirstShown() {}
    // Runs fn as the message map runs a handler: a file error that escapes it is shown and
    // ends the command.
    void RunHandler(const std::function<void()>& fn);

private:
    friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

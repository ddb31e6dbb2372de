#pragma once

#include "platform/Dialog.h"

#include <optional>

// The application object: exactly one global instance, whose InitInstance runs the program.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();

    // Reads the program's options before the window system starts. Returns the exit status
    // when the program ends there, nothing to go on.
    virtual std::optional<int> ParseCommandLine(int argc, char* argv[]);
    virtual bool InitInstance() = 0;
    // The program's exit status, asked for once InitInstance has returned.
    virtual int ExitInstance();

    CDialog* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// Sets the Japanese dialog font, Qt's Japanese translations and button texts on the
// running QApplication; called by main() and by the UI tests.
void AfxInitApplication();

// The icon of every window that sets none of its own.
void AfxSetAppIcon(HICON hIcon);
// The name of the program's desktop entry without ".desktop", by which window systems that
// take no icon from the window (Wayland) find its icon.
void AfxSetDesktopFileName(const char* pszName);
// A message box over no window, for the program's own messages before or after its window.
int AfxMessageBox(const CString& text, const CString& caption, unsigned nType = MB_OK);

#pragma once

#include "platform/Dialog.h"

// The application object: exactly one global instance, whose InitInstance runs the program.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();

    virtual bool InitInstance() = 0;

    CDialog* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// Sets the Japanese dialog font, Qt's Japanese translations and button texts on the
// running QApplication; called by main() and by the UI tests.
void AfxInitApplication();

// The icon of every window that sets none of its own.
void AfxSetAppIcon(HICON hIcon);

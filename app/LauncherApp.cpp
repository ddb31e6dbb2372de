#include "app/LauncherApp.h"

#include "app/LauncherDlg.h"
#include "res/Resource.h"

CLauncherApp theApp;

bool CLauncherApp::InitInstance() {
    AfxSetAppIcon(AfxLoadIcon(IDR_MAINFRAME));
    CLauncherDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The store goes with the window and writes nothing; FALSE ends the program.
    return false;
}

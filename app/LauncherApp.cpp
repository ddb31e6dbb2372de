#include "app/LauncherApp.h"

#include "app/LauncherDlg.h"

CLauncherApp theApp;

bool CLauncherApp::InitInstance() {
    CLauncherDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The store goes with the window and writes nothing; FALSE ends the program.
    return false;
}

#include "app/LauncherApp.h"

#include "app/LauncherDlg.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"

CLauncherApp theApp;

bool CLauncherApp::InitInstance() {
    // One program per folder: two would each save over what the other wrote. A second
    // start shows the first one's window and ends before touching a file.
    CSingleInstance instance;
    if (!instance.Claim())
        return false;
    AfxSetAppIcon(AfxLoadIcon(IDR_MAINFRAME));
    CLauncherDlg dlg;
    m_pMainWnd = &dlg;
    instance.OnCalled([&dlg] { dlg.SetForegroundWindow(); });
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The store goes with the window and writes nothing; FALSE ends the program.
    return false;
}

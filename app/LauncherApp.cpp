#include "app/LauncherApp.h"

#include "app/BookmarkJob.h"
#include "app/DataFolder.h"
#include "app/LauncherDlg.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"

#include <cstdio>

CLauncherApp theApp;

// Imports and exports need no display, and end the program without a window.
std::optional<int> CLauncherApp::ParseCommandLine(int argc, char* argv[]) {
    if (const std::optional<int> nStatus = m_commandLine.Parse(argc, argv))
        return nStatus;
    if (m_commandLine.m_imports.empty() && m_commandLine.m_strExport.empty())
        return std::nullopt;
    return RunBookmarkJob(m_commandLine);
}

bool CLauncherApp::InitInstance() {
    AfxSetAppIcon(AfxLoadIcon(IDR_MAINFRAME));
    AfxSetDesktopFileName(QM_APP_ID);
    // The store keeps both files in the current folder; an option may choose another.
    if (!m_commandLine.m_strFolder.empty()) {
        if (const std::string problem = EnterFolder(m_commandLine.m_strFolder); !problem.empty()) {
            std::fprintf(stderr, "quivermark: %s\n", problem.c_str());
            AfxMessageBox(problem.c_str(), "メッセージ", MB_ICONWARNING);
            m_nExitCode = 1;
            return false;
        }
    }
    // One program per folder: two would each save over what the other wrote. A second
    // start shows the first one's window and ends before touching a file.
    CSingleInstance instance;
    if (!instance.Claim())
        return false;
    CLauncherDlg dlg;
    m_pMainWnd = &dlg;
    instance.OnCalled([&dlg] { dlg.SetForegroundWindow(); });
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The store goes with the window and writes nothing; FALSE ends the program.
    return false;
}

int CLauncherApp::ExitInstance() {
    return m_nExitCode;
}

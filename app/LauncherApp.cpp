#include "app/LauncherApp.h"
#include "os/Translate.h"

#include "app/BookmarkJob.h"
#include "app/DataFolder.h"
#include "app/LauncherDlg.h"
#include "app/QuitWindow.h"
#include "instance/PrivateFolder.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"

CLauncherApp theApp;

namespace {

// Why the program cannot start, on standard error and in a message box.
void TellWhyNot(const std::string& problem) {
    TellOnTerminal(problem);
    AfxMessageBox(problem.c_str(), Tr("メッセージ"), MB_ICONWARNING);
}

} // namespace

// Imports and exports need no display, and end the program without a window. For the
// window, the list is read while the window system starts, which takes as long.
std::optional<int> CLauncherApp::ParseCommandLine(int argc, char* argv[]) {
    if (const std::optional<int> nStatus = m_commandLine.Parse(argc, argv))
        return nStatus;
    if (m_commandLine.m_bQuit)
        return QuitWindow(m_commandLine.m_strFolder);
    if (m_commandLine.m_imports.empty() && m_commandLine.m_strExport.empty()) {
        m_pReadAhead =
            std::make_unique<CListReadAhead>(CUrlStore::ListFileIn(m_commandLine.m_strFolder));
        return std::nullopt;
    }
    return RunBookmarkJob(m_commandLine);
}

bool CLauncherApp::InitInstance() {
    // Waited for on the way out, whichever way that is.
    const std::unique_ptr<CListReadAhead> readAhead = std::move(m_pReadAhead);
    AfxSetAppIcon(AfxLoadIcon(IDR_MAINFRAME));
    AfxSetDesktopFileName(QM_APP_ID);
    // The store keeps both files in the current folder; an option may choose another.
    if (!m_commandLine.m_strFolder.empty()) {
        if (const std::string problem = EnterFolder(m_commandLine.m_strFolder); !problem.empty()) {
            TellWhyNot(problem);
            m_nExitCode = 1;
            return false;
        }
    }
    // One program per folder: two would each save over what the other wrote. A second
    // start shows the first one's window and ends before touching a file; one that finds
    // the folder held and nobody answering says so rather than start beside it.
    if (const std::string notice = CPrivateFolder::Notice(); !notice.empty())
        TellOnTerminal(notice);
    CSingleInstance instance;
    const CFolderClaim::Outcome outcome = instance.Claim([] {
        std::fputs(Tr("quivermark: コマンドラインからの取り込みが終わるのを待っています。\n"),
                   stderr);
    });
    if (outcome != CFolderClaim::CLAIMED) {
        if (outcome != CFolderClaim::WINDOW) {
            TellWhyNot(instance.ClaimProblem());
            m_nExitCode = 1;
        }
        return false;
    }
    CLauncherDlg dlg(readAhead.get());
    dlg.m_pInstance = &instance;
    dlg.m_bOfferBrowsers = m_commandLine.m_strFolder == UserDataFolder();
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The store goes with the window and writes nothing; FALSE ends the program.
    return false;
}

int CLauncherApp::ExitInstance() {
    return m_nExitCode;
}

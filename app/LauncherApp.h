#pragma once

#include "app/CommandLine.h"
#include "platform/WinApp.h"
#include "store/ListReadAhead.h"

#include <memory>

// The application object: reads the options, runs the main window in the folder they
// chose and ends the program when it closes.
class CLauncherApp : public CWinApp {
public:
    std::optional<int> ParseCommandLine(int argc, char* argv[]) override;
    bool InitInstance() override;
    int ExitInstance() override;

private:
    CCommandLine m_commandLine;
    std::unique_ptr<CListReadAhead> m_pReadAhead;
    int m_nExitCode = 0;
};

extern CLauncherApp theApp;

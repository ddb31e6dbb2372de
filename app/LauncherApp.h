#pragma once

#include "platform/WinApp.h"

// The application object: runs the main window and ends the program when it closes.
class CLauncherApp : public CWinApp {
public:
    bool InitInstance() override;
};

extern CLauncherApp theApp;

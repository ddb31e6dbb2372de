#include "platform/WinApp.h"

#include <QApplication>

// The program's entry point: Qt first, then the one application object runs the program.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    AfxInitApplication();
    if (CWinApp* app = AfxGetApp())
        app->InitInstance();
    return 0;
}

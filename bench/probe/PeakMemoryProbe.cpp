// Opens the program's windows one over the other on the current folder's files, as a user
// would, and prints the process's peak resident memory once each is shown: "main", "editor"
// (the list editor over the main window), "entry" (the entry dialog over the list editor),
// in KiB, one a line.
#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ui/driver/UiDriver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long PeakKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

void Report(const char* window) {
    std::printf("%s %ld\n", window, PeakKiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UiApplication application(argc, argv);
    CLauncherDlg dlg;
    withWindow([&] { dlg.DoModal(); },
               [](QWidget* window) {
                   Report("main");
                   withWindow([&] { click(control(window, IDC_LIST_EDIT)); },
                              [](QWidget* editor) {
                                  Report("editor");
                                  withWindow([&] { click(control(editor, IDC_LIST_ADD)); },
                                             [](QWidget* entry) {
                                                 Report("entry");
                                                 click(control(entry, IDCANCEL));
                                             });
                                  click(control(editor, IDCANCEL));
                              });
                   click(control(window, ID_APP_EXIT));
               });
    return 0;
}

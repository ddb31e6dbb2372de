#include "os/Translate.h"
#include "platform/WinApp.h"
#include "threads/Parallel.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// What Qt says while it starts, held back until it is known to have found a display.
QStringList g_startMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // No platform plugin could start: there is no display to show a window on.
        std::fprintf(stderr, "quivermark: %s\n",
                     Tr("グラフィカルな表示環境 (X11 または Wayland) が必要です。"));
        std::_Exit(1);
    }
    g_startMessages << qFormatLogMessage(type, context, message);
}

} // namespace

// The program's entry point: its options, then Qt, then the one application object runs it.
int main(int argc, char* argv[]) {
    GrowHeapInLargeSteps();
    StartTranslation();
    CWinApp* app = AfxGetApp();
    if (const std::optional<int> nStatus = app ? app->ParseCommandLine(argc, argv) : std::nullopt)
        return *nStatus;

    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::exchange(g_startMessages, {}))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));

    AfxInitApplication();
    if (!app)
        return 0;
    app->InitInstance();
    return app->ExitInstance();
}

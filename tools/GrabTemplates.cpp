// Saves a picture of each dialog template, as an empty dialog built from it, to
// <folder>/template-<id>.png, in the desktop's language. Runs on the offscreen platform unless
// another is chosen.

#include "os/Translate.h"
#include "platform/WinApp.h"
#include "res/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StartTranslation();
    QApplication application(argc, argv);
    AfxInitApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    int nFailures = 0;
    for (const int nID : {IDD_LAUNCHER_DIALOG, IDD_ENTRY_DIALOG, IDD_SETTINGS_DIALOG,
                          IDD_LIST_EDIT_DIALOG, IDD_LIST_FIND_DIALOG, IDD_FIRST_START_DIALOG}) {
        const QString path = QStringLiteral("%1/template-%2.png").arg(folder).arg(nID);
        CDialog dialog(nID);
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window || !window->grab().save(path))
                ++nFailures;
            if (window)
                window->done(IDCANCEL);
        });
        dialog.DoModal();
        std::printf("%s\n", qPrintable(path));
    }
    return nFailures == 0 ? 0 : 1;
}

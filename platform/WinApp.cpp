#include "platform/WinApp.h"
#include "platform/DialogFont.h"
#include "platform/Icon.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

CWinApp* g_pApp = nullptr;

} // namespace

CWinApp::CWinApp() {
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

void AfxInitApplication() {
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
    QApplication::setFont(DialogFont("ＭＳ Ｐゴシック", 9));
    // Qt's own texts (the file chooser, standard buttons) in Japanese, where installed.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void AfxSetAppIcon(HICON hIcon) {
    QApplication::setWindowIcon(ToQIcon(hIcon));
}

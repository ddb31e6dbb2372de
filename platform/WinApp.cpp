/*
 * Keeps the pointer to the application object and applies program-wide settings to Qt. The CWinApp
 * constructor registers the object, so main() finds a global instance through AfxGetApp().
 * AfxInitApplication() needs a running QApplication, which owns the translator it makes.
 */
#include "platform/WinApp.h"
#include "os/Translate.h"
#include "platform/DialogFont.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/TextConvert.h"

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
    // An object that a later one has replaced must not clear that one's registration.
    if (g_pApp == this)
        g_pApp = nullptr;
}

std::optional<int> CWinApp::ParseCommandLine(int /*argc*/, char* /*argv*/[]) {
    // No status: main() goes on to start Qt.
    return std::nullopt;
}

int CWinApp::ExitInstance() {
    return 0;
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
    // Qt's own texts (the file chooser, a field's menu) in the language of the program's,
    // where installed; English is Qt's own.
    auto* translator = new QTranslator(qApp);
    // For the language "ja" this looks for qtbase_ja; without it Qt's texts stay English.
    if (translator->load(QString::fromStdString("qtbase_" + TranslationLanguage()),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void AfxSetAppIcon(HICON hIcon) {
    QApplication::setWindowIcon(ToQIcon(hIcon));
}

void AfxSetDesktopFileName(const char* pszName) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(pszName));
}

int AfxMessageBox(const CString& text, const CString& caption, unsigned nType) {
    return ShowMessageBox(nullptr, ToQString(text), ToQString(caption), nType);
}

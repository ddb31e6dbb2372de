#include "platform/Shell.h"
#include "platform/TextConvert.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstring>

namespace {

// Results as the original shell gives them: above 32 means started.
constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kNoAssociation = 31;

// GIO starts the handler and exits, its status telling whether there was one. A GIO that has
// not answered after a few seconds is taken as having started it and left to finish.
constexpr int kHandlerAnswerMs = 3000;

// A program, detached, with the parameters as its one argument; no shell sees them.
std::intptr_t StartProgram(const QString& program, const QString& parameters,
                           const QString& directory) {
    const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
    return QProcess::startDetached(program, arguments, directory) ? kStarted : kFileNotFound;
}

// The desktop's handler for the URL's scheme. While GIO runs the windows keep painting; the
// user's input waits until the start is settled, so that no command runs inside another.
std::intptr_t OpenWithHandler(const QString& url) {
    // The tool would take a leading "-" for an option, and it knows no "--".
    if (url.startsWith(u'-'))
        return kNoAssociation;
    // Owned by the application, so that a GIO still running when the wait ends can finish.
    auto* gio = new QProcess(QCoreApplication::instance());
    gio->start(QStringLiteral("gio"), {QStringLiteral("open"), url});
    if (gio->waitForStarted()) {
        QEventLoop answer;
        QObject::connect(gio, &QProcess::finished, &answer, &QEventLoop::quit);
        QTimer::singleShot(kHandlerAnswerMs, &answer, &QEventLoop::quit);
        answer.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (gio->state() != QProcess::NotRunning) {
        QObject::connect(gio, &QProcess::finished, gio, &QObject::deleteLater);
        return kStarted;
    }
    const bool bStarted = gio->error() == QProcess::UnknownError &&
                          gio->exitStatus() == QProcess::NormalExit && gio->exitCode() == 0;
    delete gio;
    return bStarted ? kStarted : kNoAssociation;
}

} // namespace

std::intptr_t ShellExecute(CWnd*, const char* pszVerb, const char* pszFile,
                           const char* pszParameters, const char* pszDirectory, int) {
    if (pszVerb && std::strcmp(pszVerb, "open") != 0)
        return kNoAssociation;
    if (!pszFile || !*pszFile)
        return kFileNotFound;
    const QString file = ToQString(pszFile);
    if (!pszParameters)
        return OpenWithHandler(file);
    return StartProgram(file, ToQString(pszParameters),
                        pszDirectory ? ToQString(pszDirectory) : QString());
}

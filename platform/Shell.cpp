#include "platform/Shell.h"
#include "platform/TextConvert.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>

namespace {

// Results as the original shell gives them: above 32 means started.
constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kNoAssociation = 31;

// GIO starts the handler and exits at once; a slower one counts as no handler.
constexpr int kHandlerWaitMs = 30000;

// A program, detached, with the parameters as its one argument; no shell sees them.
std::intptr_t StartProgram(const QString& program, const QString& parameters,
                           const QString& directory) {
    const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
    return QProcess::startDetached(program, arguments, directory) ? kStarted : kFileNotFound;
}

// The desktop's handler for the URL's scheme. GIO's exit status tells whether there is one.
std::intptr_t OpenWithHandler(const QString& url) {
    // The tool would take a leading "-" for an option, and it knows no "--".
    if (url.startsWith(u'-'))
        return kNoAssociation;
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("open"), url});
    if (!gio.waitForFinished(kHandlerWaitMs))
        return kNoAssociation;
    return gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0 ? kStarted
                                                                           : kNoAssociation;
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

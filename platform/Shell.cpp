#include "platform/Shell.h"
#include "platform/TextConvert.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Results as the original shell gives them: above 32 means started.
constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kNoAssociation = 31;

// GIO starts the handler and exits, its status telling whether there was one. A GIO that has
// not answered after a few seconds is taken as having started it and left to finish.
constexpr int kHandlerAnswerMs = 3000;

// A program with the parameters as its one argument; no shell sees them. Spawned rather than
// forked, so that a window holding a long list is not copied for it (a fork of the window took
// milliseconds), in a session of its own, so that the terminal the program was started from
// does not end it, and waited for on a thread of its own, so that it leaves no zombie however
// long it runs.
std::intptr_t StartProgram(const QString& program, const QString& parameters,
                           const QString& directory) {
    QByteArray file = QFile::encodeName(program);
    QByteArray argument = QFile::encodeName(parameters);
    std::vector<char*> argv = {file.data()};
    if (!parameters.isEmpty())
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(directory);
    if (!directory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, file.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return kFileNotFound;
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return kStarted;
}

// The desktop's handler for the URL's scheme. While GIO runs the windows keep painting; the
// user's input waits until the start is settled, so that no command runs inside another.
std::intptr_t OpenWithHandler(const QString& url) {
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

bool ReadsAsOption(CString text) {
    return text.TrimLeft().Left(1) == "-";
}

std::intptr_t ShellExecute(CWnd*, const char* pszVerb, const char* pszFile,
                           const char* pszParameters, const char* pszDirectory, int) {
    if (pszVerb && std::strcmp(pszVerb, "open") != 0)
        return kNoAssociation;
    if (!pszFile || !*pszFile)
        return kFileNotFound;
    const QString file = ToQString(CString(pszFile));
    if (!pszParameters) {
        // GIO knows no "--" that would end its options.
        return ReadsAsOption(pszFile) ? kNoAssociation : OpenWithHandler(file);
    }
    return StartProgram(file, ToQString(CString(pszParameters)),
                        pszDirectory ? ToQString(CString(pszDirectory)) : QString());
}

#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A later start waits this long for the running program to answer: it may be starting too.
constexpr int kAnswerMs = 3000;
constexpr int kRetryMs = 50;

} // namespace

struct CSingleInstance::Impl {
    QString lockPath;
    QString serverPath;
    int lockFd = -1;
    QLocalServer server;
    std::function<void()> onCalled;

    void CallRunning() const;
};

CSingleInstance::CSingleInstance() : m_pImpl(std::make_unique<Impl>()) {
    // The runtime folder is the user's own (mode 0700); Qt makes one under /tmp without it.
    const QString userRuntime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (userRuntime.isEmpty())
        return;
    const QString runtime = userRuntime + "/quivermark";
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(QDir::current().canonicalPath()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    m_pImpl->lockPath = runtime + "/" + key + ".lock";
    m_pImpl->serverPath = runtime + "/" + key + ".socket";
}

CSingleInstance::~CSingleInstance() {
    if (m_pImpl->lockFd >= 0)
        ::close(m_pImpl->lockFd);
}

// Without a runtime folder to lock in, the program runs as it did before the lock.
bool CSingleInstance::Claim() {
    Impl& d = *m_pImpl;
    if (d.lockPath.isEmpty())
        return true;
    d.lockFd = ::open(QFile::encodeName(d.lockPath).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (d.lockFd < 0)
        return true;
    if (::flock(d.lockFd, LOCK_EX | LOCK_NB) == 0) {
        // A socket left by a killed program is ours to replace: we hold the lock.
        QLocalServer::removeServer(d.serverPath);
        QObject::connect(&d.server, &QLocalServer::newConnection, [&d] {
            while (QLocalSocket* caller = d.server.nextPendingConnection()) {
                caller->deleteLater();
                if (d.onCalled)
                    d.onCalled();
            }
        });
        d.server.listen(d.serverPath);
        return true;
    }
    d.CallRunning();
    return false;
}

// The running program may hold the lock but not yet listen: try again for a while.
void CSingleInstance::Impl::CallRunning() const {
    for (int waited = 0; waited < kAnswerMs; waited += kRetryMs) {
        QLocalSocket socket;
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(kRetryMs)) {
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(kRetryMs);
    }
}

void CSingleInstance::OnCalled(std::function<void()> onCalled) {
    m_pImpl->onCalled = std::move(onCalled);
}

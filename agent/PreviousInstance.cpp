#include "PreviousInstance.h"

#include "AgentLog.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

const QByteArray RaiseRequest = "raise\n";

QString DefaultDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

TPreviousInstance::TPreviousInstance(const QString& programName, const QString& directory, QObject* parent)
    : QObject(parent)
{
    const QDir dir(directory.isEmpty() ? DefaultDirectory() : directory);
    FSocketName = dir.filePath(programName + QStringLiteral(".instance"));
    FLock = std::make_unique<QLockFile>(dir.filePath(programName + QStringLiteral(".lock")));
    // A program runs for weeks: its lock never goes stale by age, only when
    // the process that holds it is gone.
    FLock->setStaleLockTime(0);
    const bool locked = FLock->tryLock(0);
    FPreviousRunning = !locked && FLock->error() == QLockFile::LockFailedError;
    // Without a lock file (an unwritable folder) the program still runs, unguarded.
    if (!locked && !FPreviousRunning)
        qCWarning(lcAgent) << "cannot create the instance lock" << FLock->fileName();
    if (locked)
        Listen();
}

TPreviousInstance::~TPreviousInstance() = default;

void TPreviousInstance::Listen()
{
    FServer = new QLocalServer(this);
    // A socket left by a crashed instance would block listening; the lock says it is ours.
    QLocalServer::removeServer(FSocketName);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FSocketName)) {
        qCWarning(lcAgent) << "cannot listen for later starts:" << FServer->errorString();
        return;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TPreviousInstance::Accept);
}

void TPreviousInstance::Accept()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever a sender writes, no more than the request is ever held.
        socket->setReadBufferSize(RaiseRequest.size());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray received = socket->peek(RaiseRequest.size());
            if (RaiseRequest.startsWith(received) && received != RaiseRequest)
                return; // the rest of the request is still on its way
            const bool raise = received == RaiseRequest;
            socket->abort();
            socket->deleteLater();
            if (raise && OnRaise)
                OnRaise();
        });
    }
}

bool TPreviousInstance::RaisePrevious(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(FSocketName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RaiseRequest);
    return socket.waitForBytesWritten(timeoutMs);
}

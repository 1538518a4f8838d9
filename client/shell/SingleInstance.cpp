/*
 * Elects one first instance. start loops between two steps until one succeeds or the time runs
 * out. becomePrimary takes the lock file and then listens on the socket; sendMessage hands the
 * message to whoever holds the lock. The first instance reads one line per connection in
 * onNewConnection and emits it. lockFilePath and socketPath share runtimeFolder and fileStem, so
 * all instances with the same id meet at the same two files.
 */
#include "SingleInstance.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int RetryIntervalMs = 100;
// Longest message a running instance reads; the client sends an empty one.
constexpr qint64 MaxMessageBytes = 4096;

} // namespace

SingleInstance::SingleInstance(const QString& id, QObject* parent)
    : QObject(parent), m_id(id), m_lock(lockFilePath(id))
{
    setObjectName(QStringLiteral("SingleInstance"));
    // Only a dead holder makes a lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::start(const QString& message, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (becomePrimary())
            return true;
        // Each try gets only the time left: with a 5000 ms budget and 4800 ms gone, the send waits
        // at most 200 ms.
        if (sendMessage(message, qMax(0, timeoutMs - int(timer.elapsed()))))
            return false;
        if (timer.elapsed() >= timeoutMs) {
            qWarning().noquote() << objectName() + QStringLiteral(": The running instance does not answer");
            return false;
        }
        // Pause before the next round, which may find the lock released or the socket listening.
        QThread::msleep(RetryIntervalMs);
    }
}

bool SingleInstance::becomePrimary()
{
    if (!m_lock.tryLock(0))
        return false;
    const QString path = socketPath(m_id);
    // A socket file left by a killed instance would block listen().
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Only the same user may connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning().noquote() << objectName() + QStringLiteral(": Cannot listen on '%1': %2")
                                                   .arg(path, m_server->errorString());
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_id));
    // Connecting waits at most one second, even with a longer budget, which leaves time for
    // further rounds.
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return false;
    // The newline ends the line that the first instance waits for with canReadLine.
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance closes the connection once it has read the message.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits for a whole line, unless MaxMessageBytes arrive without one; then it reads at
            // most that much.
            if (!socket->canReadLine() && socket->bytesAvailable() < MaxMessageBytes)
                return;
            const QString message = QString::fromUtf8(socket->readLine(MaxMessageBytes)).trimmed();
            // Disconnecting lets the sender's waitForDisconnected return, and the disconnected
            // signal then deletes the socket.
            socket->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}

QString SingleInstance::lockFilePath(const QString& id)
{
    return runtimeFolder() + QLatin1Char('/') + fileStem(id) + QStringLiteral(".lock");
}

QString SingleInstance::socketPath(const QString& id)
{
    return runtimeFolder() + QLatin1Char('/') + fileStem(id) + QStringLiteral(".socket");
}

QString SingleInstance::runtimeFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath() + QStringLiteral("/orvane-%1").arg(getuid());
    // Owner-only permissions are set only when this call creates the folder.
    if (!QDir(folder).exists() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// The id as a file name: its letters and digits, spaces as dashes.
QString SingleInstance::fileStem(const QString& id)
{
    QString stem;
    // Every character that is not a letter or digit becomes a dash: "a.b c" gives "a-b-c".
    for (const QChar c : id)
        stem += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return stem;
}

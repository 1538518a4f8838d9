/*
 * Hosts the local management server. listen binds the first free port of a range, and incoming
 * connections wait in m_waiting until expectProcess or expectServiceAccount names the peer to
 * accept. verifyWaitingConnections asks the system who owns each waiting connection; the first one
 * from the expected peer becomes the only client and the listener closes, and every other one is
 * aborted. From then on, readLine, writeData and flush work on that client only while it is open
 * and has not failed, and readyRead and socketError pass its events on.
 */
#include "TcpServer.h"

#include "host/TcpConnectionOwner.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

// A program that opens many connections must not fill the client's memory.
const int WaitingConnectionLimit = 8;

// The management dialogue is a chain of short commands and answers; delayed
// acknowledgements would hold each answer back by tens of milliseconds. The
// kernel's quick-acknowledgement mode lasts only a while, hence the renewal on
// every read.
void renewQuickAcknowledgements(QTcpSocket* socket)
{
#ifdef Q_OS_LINUX
    // Qt's socket options have no quick-acknowledgement setting, so the system call is made on the
    // descriptor itself.
    const int enabled = 1;
    ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &enabled, sizeof enabled);
#else
    Q_UNUSED(socket)
#endif
}

} // namespace

TcpServer::TcpServer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TcpServer"));
}

int TcpServer::listen(const QString& host, int firstPort)
{
    // A new listen starts from nothing. Deleting the old server also deletes the sockets it
    // created, the former client included, which the QPointers then read as null. The expectation
    // is forgotten, and connections still waiting are dropped.
    delete m_server;
    m_closingExpected = false;
    m_expected = Expected::Nobody;
    m_expectedProcessId = 0;
    for (const QPointer<QTcpSocket>& socket : qAsConst(m_waiting)) {
        if (socket)
            socket->deleteLater();
    }
    m_waiting.clear();

    m_server = new QTcpServer(this);
    // The server's own queue holds one connection at a time; onNewConnection moves each one into
    // m_waiting.
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::acceptError, this, &TcpServer::onAcceptError);
    connect(m_server, &QTcpServer::newConnection, this, &TcpServer::onNewConnection);

    // With firstPort 25340 and a PortRange of 100, ports 25340 through 25439 are tried in order,
    // and the first that binds is returned.
    for (int port = firstPort; port < firstPort + PortRange; ++port) {
        if (m_server->listen(QHostAddress(host), quint16(port))) {
            emit serverStarted();
            return port;
        }
    }
    qCritical().noquote() << objectName() + QStringLiteral(": Can't start TCP server, %1, %2")
                                                .arg(int(m_server->serverError()))
                                                .arg(m_server->errorString());
    return 0;
}

bool TcpServer::isClientOpen() const
{
    // m_failed is set by a socket error and stays set until the next client is accepted, so a
    // client that erred counts as closed even while its socket object still exists.
    return m_client && !m_failed && m_client->isOpen();
}

bool TcpServer::canReadLine() const
{
    return isClientOpen() && m_client->canReadLine();
}

QString TcpServer::readLine()
{
    if (!isClientOpen()) {
        qWarning().noquote() << objectName() + QStringLiteral(": Socket is not opened");
        return QString();
    }
    // Converted with its length: a stray NUL byte must not cut the line short.
    const QByteArray line = m_client->readLine();
    return QString::fromUtf8(line.constData(), line.size());
}

qint64 TcpServer::writeData(const char* data)
{
    if (!isClientOpen())
        return 0;
    // 0 means there is no open client; -1 comes from the socket's own write error.
    return m_client->write(data);
}

void TcpServer::flush()
{
    if (isClientOpen())
        m_client->flush();
}

void TcpServer::onAcceptError(QAbstractSocket::SocketError error)
{
    qCritical().noquote() << objectName() + QStringLiteral(": Accept error: %1").arg(int(error));
}

void TcpServer::expectProcess(qint64 processId)
{
    m_expected = Expected::Process;
    m_expectedProcessId = processId;
    verifyWaitingConnections();
}

void TcpServer::expectServiceAccount()
{
    m_expected = Expected::ServiceAccount;
    verifyWaitingConnections();
}

void TcpServer::onNewConnection()
{
    // Drains every pending connection; once the limit of waiting connections is reached, further
    // ones are aborted instead of queued.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        qInfo().noquote() << objectName() +
                                 QStringLiteral(": New connection on port %1").arg(m_server->serverPort());
        if (m_waiting.size() >= WaitingConnectionLimit) {
            qWarning().noquote() << objectName() + QStringLiteral(": Too many connections, refused");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_waiting.append(socket);
    }
    // If a peer is already expected, new connections are checked at once; otherwise they keep
    // waiting.
    verifyWaitingConnections();
}

void TcpServer::verifyWaitingConnections()
{
    // Without an expectation nothing is decided, so early connections wait for expectProcess or
    // expectServiceAccount.
    if (m_expected == Expected::Nobody)
        return;
    while (!m_waiting.isEmpty()) {
        QTcpSocket* socket = m_waiting.takeFirst();
        // A waiting socket that was deleted in the meantime shows up as a null QPointer and is
        // skipped.
        if (!socket)
            continue;
        // Once a client is held, every further waiting connection is refused, even one from the
        // expected peer.
        if (!m_client && isExpectedPeer(socket)) {
            acceptClient(socket);
            continue;
        }
        qWarning().noquote() << objectName() +
                                    QStringLiteral(": Refused a connection from %1, not the tunnel program")
                                        .arg(socket->peerPort());
        socket->abort();
        socket->deleteLater();
    }
}

// Where the system lets the client see the connection's processes, they must be
// the tunnel program; where it does not (a program of another account), the
// account must be the service's.
bool TcpServer::isExpectedPeer(const QTcpSocket* socket) const
{
    const host::TcpConnectionOwner owner =
        host::findTcpConnectionOwner(socket->peerAddress().toString().toStdString(), socket->peerPort(),
                                     socket->localAddress().toString().toStdString(), socket->localPort());
    // A connection whose owner the system cannot find is refused.
    if (!owner.found)
        return false;
    // With no visible processes the owner is another account, so only the service account passes;
    // in service-account mode the account is the only thing checked.
    if (m_expected == Expected::ServiceAccount || owner.processIds.empty())
        return owner.userId == host::serviceAccountId();
    // Every process that shares the connection must be the expected one: owners {1200, 1200} pass
    // for expectProcess(1200), and owners {1200, 1300} fail.
    for (const long long processId : owner.processIds) {
        if (processId != m_expectedProcessId)
            return false;
    }
    return true;
}

void TcpServer::acceptClient(QTcpSocket* socket)
{
    m_failed = false;
    m_client = socket;
    // One client per listen: the next client can only come after a new listen().
    m_server->close();

    // LowDelayOption turns off Nagle's algorithm, so short commands leave without waiting for more
    // data.
    m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The signals are connected only now, so waiting or refused sockets never reach the client
    // slots.
    connect(m_client, &QTcpSocket::disconnected, this, &TcpServer::onSocketDisconnected);
    connect(m_client, &QTcpSocket::connected, this, &TcpServer::onSocketConnected);
    connect(m_client, &QTcpSocket::readyRead, this, &TcpServer::onReadyRead);
    connect(m_client, &QTcpSocket::errorOccurred, this, &TcpServer::onSocketError);
}

void TcpServer::onReadyRead()
{
    if (m_client)
        renewQuickAcknowledgements(m_client);
    emit readyRead();
}

void TcpServer::onSocketConnected()
{
    qInfo().noquote() << objectName() + QStringLiteral(": Socket connected");
}

void TcpServer::onSocketDisconnected()
{
    // The socket is the sender and is still inside its own signal, so it is deleted later rather
    // than at once.
    if (QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender()))
        socket->deleteLater();
    m_client = nullptr;
}

void TcpServer::onSocketError(QAbstractSocket::SocketError error)
{
    QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender());
    // A remote close after setClosingExpected(true) is the expected end of a quit, so it is logged
    // as information rather than as a warning.
    if (m_closingExpected && error == QAbstractSocket::RemoteHostClosedError) {
        qInfo().noquote() << objectName() + QStringLiteral(": Closed");
    } else {
        qWarning().noquote() << objectName() + QStringLiteral(": On error: %1 (%2)")
                                                   .arg(socket ? socket->errorString() : QString())
                                                   .arg(int(error));
    }
    if (socket)
        socket->abort();
    // Marked as failed, so isClientOpen returns false from now until a new client is accepted.
    m_failed = true;
    emit socketError(error);
}

#include "TcpServer.h"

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

// The management dialogue is a chain of short commands and answers; delayed
// acknowledgements would hold each answer back by tens of milliseconds. The
// kernel's quick-acknowledgement mode lasts only a while, hence the renewal on
// every read.
void renewQuickAcknowledgements(QTcpSocket* socket)
{
#ifdef Q_OS_LINUX
    const int enabled = 1;
    ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &enabled, sizeof enabled);
#else
    Q_UNUSED(socket)
#endif
}

} // namespace

TcpServer::TcpServer(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("TcpServer"));
}

int TcpServer::listen(const QString& host, int firstPort)
{
    delete m_server;
    m_closingExpected = false;

    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::acceptError, this, &TcpServer::onAcceptError);
    connect(m_server, &QTcpServer::newConnection, this, &TcpServer::onNewConnection);

    for (int port = firstPort; port < firstPort + PortRange; ++port) {
        if (m_server->listen(QHostAddress(host), quint16(port))) {
            emit serverStarted();
            return port;
        }
    }
    qCritical().noquote() << objectName()
                                 + QStringLiteral(": Can't start TCP server, %1, %2")
                                       .arg(int(m_server->serverError()))
                                       .arg(m_server->errorString());
    return 0;
}

bool TcpServer::isClientOpen() const
{
    return m_client && !m_failed && m_client->isOpen();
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

void TcpServer::onNewConnection()
{
    qInfo().noquote() << objectName() + QStringLiteral(": New connection on port %1").arg(m_server->serverPort());
    m_failed = false;
    m_client = m_server->nextPendingConnection();
    // One client per listen: the next client can only come after a new listen().
    m_server->close();
    if (!m_client)
        return;

    m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_client, &QTcpSocket::disconnected, this, &TcpServer::onSocketDisconnected);
    connect(m_client, &QTcpSocket::connected, this, &TcpServer::onSocketConnected);
    connect(m_client, &QTcpSocket::readyRead, this, &TcpServer::onReadyRead);
    connect(m_client, &QTcpSocket::errorOccurred, this,
            &TcpServer::onSocketError);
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
    if (QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender()))
        socket->deleteLater();
    m_client = nullptr;
}

void TcpServer::onSocketError(QAbstractSocket::SocketError error)
{
    QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender());
    if (m_closingExpected && error == QAbstractSocket::RemoteHostClosedError) {
        qInfo().noquote() << objectName() + QStringLiteral(": Closed");
    } else {
        qWarning().noquote() << objectName()
                                    + QStringLiteral(": On error: %1 (%2)")
                                          .arg(socket ? socket->errorString() : QString())
                                          .arg(int(error));
    }
    if (socket)
        socket->abort();
    m_failed = true;
    emit socketError(error);
}

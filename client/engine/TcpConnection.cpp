/*
 * Tries one TCP connection to a host and port and reports the port through portIsAvailable once
 * the socket connects; a failed attempt emits nothing.
 */
#include "TcpConnection.h"

#include <QTcpSocket>

TcpConnection::TcpConnection(const QString& host, ushort port, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_socket(new QTcpSocket(this))
{
    setObjectName(QStringLiteral("TcpConnection"));
    connect(m_socket, &QTcpSocket::connected, this, &TcpConnection::onConnected);
}

TcpConnection::~TcpConnection()
{
    // abort drops any connection or attempt at once, without a graceful close.
    m_socket->abort();
}

void TcpConnection::connectToHost()
{
    m_socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TcpConnection::onConnected()
{
    emit portIsAvailable(m_socket->peerPort());
}

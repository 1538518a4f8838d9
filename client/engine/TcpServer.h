#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The local management server of a VPN client: listens on the first free port of
// a range, accepts exactly one client (openvpn's management client or the tunnel
// service's status link) and offers it as a line reader and a byte writer.
class TcpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int PortRange = 100;

    explicit TcpServer(QObject* parent = nullptr);

    // Returns the port it listens on, or 0 when no port of the range was free.
    int listen(const QString& host, int firstPort);
    bool isClientOpen() const;
    QString readLine();
    qint64 writeData(const char* data);
    // Sends what writeData queued now, without waiting for the event loop.
    void flush();
    void setClosingExpected(bool expected) { m_closingExpected = expected; }

signals:
    void serverStarted();
    void readyRead();
    void socketError(QAbstractSocket::SocketError error);

private slots:
    void onAcceptError(QAbstractSocket::SocketError error);
    void onNewConnection();
    void onReadyRead();
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);

private:
    QTcpServer* m_server = nullptr;
    // Guarded: a disconnected client deletes itself later and must not be used again.
    QPointer<QTcpSocket> m_client;
    bool m_failed = false;
    bool m_closingExpected = false;
};

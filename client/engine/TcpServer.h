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
//
// The client answers its management client with the account's credentials, so
// only the tunnel program it started may become that client: connections wait
// until the client names that program, and any other local process is refused.
#include <QList>

class TcpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int PortRange = 100;

    explicit TcpServer(QObject* parent = nullptr);

    // Returns the port it listens on, or 0 when no port of the range was free.
    int listen(const QString& host, int firstPort);
    // The tunnel program the client started has this process id.
    void expectProcess(qint64 processId);
    // The tunnel program runs as a service of the system, under its account.
    void expectServiceAccount();
    bool isClientOpen() const;
    // True when a whole line has arrived: a line longer than one write of the
    // peer comes in pieces, and the socket keeps the pieces until its line end.
    bool canReadLine() const;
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
    enum class Expected { Nobody, Process, ServiceAccount };

    void verifyWaitingConnections();
    bool isExpectedPeer(const QTcpSocket* socket) const;
    void acceptClient(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    // Connections that came before the client named its tunnel program.
    QList<QPointer<QTcpSocket>> m_waiting;
    Expected m_expected = Expected::Nobody;
    qint64 m_expectedProcessId = 0;
    // Guarded: a disconnected client deletes itself later and must not be used again.
    QPointer<QTcpSocket> m_client;
    bool m_failed = false;
    bool m_closingExpected = false;
};

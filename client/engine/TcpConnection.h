#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;

// One probe of a PortChecker: a TCP connection attempt to one port of a server.
class TcpConnection : public QObject
{
    Q_OBJECT

public:
    TcpConnection(const QString& host, ushort port, QObject* parent = nullptr);
    ~TcpConnection() override;

    void connectToHost();

signals:
    void portIsAvailable(ushort port);

public slots:
    void onConnected();

private:
    const QString m_host;
    const ushort m_port;
    QTcpSocket* m_socket;
};

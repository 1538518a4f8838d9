#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class TcpConnection;

// Finds which TCP ports of a VPN server accept a connection: probes all of them
// at once and reports the first (or every) port that answers, or one timeout.
class PortChecker : public QObject
{
    Q_OBJECT

public:
    PortChecker(const QString& host, const QList<ushort>& ports, int timeoutSeconds,
                QObject* parent = nullptr);
    ~PortChecker() override;

    void check(bool stopOnFirst);

signals:
    void portIsAvailable(ushort port);
    void timeout();

public slots:
    void onPortIsAvailable(ushort port);
    void onTimeout();

private:
    void disposeConnections();

    const QList<ushort> m_portList;
    QString m_portListText;
    QList<TcpConnection*> m_connections;
    QTimer* m_timer;
    const int m_timeoutSeconds;
    bool m_stopOnFirst = false;
    bool m_found = false;
};

#pragma once

#include "ProxySettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

// One client query on its way to the upstream servers over plain DNS: sent to
// the first, then to the next whenever one stays silent for the time-out or
// refuses the datagram. Emits exactly one of answered or failed.
class ForwardedQuery : public QObject
{
    Q_OBJECT

public:
    ForwardedQuery(const QByteArray& query, const QVector<Endpoint>& upstreams, int timeoutMs,
                   QObject* parent = nullptr);

    void start();
    qint64 elapsedMs() const { return m_clock.elapsed(); }

signals:
    void answered(const QByteArray& reply, const QString& upstream);
    void failed();

private slots:
    void onReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    void onTimeout();

private:
    void sendToNext();

    QByteArray m_query;
    QVector<Endpoint> m_upstreams;
    int m_next = 0;
    QUdpSocket m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_done = false;
};

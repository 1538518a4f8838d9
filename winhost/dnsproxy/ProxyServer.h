#pragma once

#include "BlockList.h"
#include "DnsMessage.h"
#include "ProxyLog.h"
#include "ProxySettings.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QVector>

class QUdpSocket;

// The proxy at work: answers on every listen address, refuses blocked names
// (and logs them), forwards the rest upstream and logs every query.
class ProxyServer : public QObject
{
    Q_OBJECT

public:
    explicit ProxyServer(const ProxySettings& settings, QObject* parent = nullptr);

    // Loads the block list and binds every listen address; false (logged) on failure.
    bool start();
    // A line of the proxy's own log, "[time] [LEVEL] text", also on standard error.
    void log(const QString& level, const QString& text) const;

private slots:
    void onReadyRead();

private:
    struct Client
    {
        QUdpSocket* socket;
        QHostAddress address;
        quint16 port;
    };

    bool bindWithRetries(QUdpSocket* socket, const Endpoint& endpoint) const;
    void handleQuery(const Client& client, const QByteArray& datagram);
    // The rule that blocks name, unless the allow list lets it through.
    QString blockingRule(const QString& name);
    // Reads the allow list again when its file changed since the last read.
    void refreshAllowList();
    void forward(const Client& client, const QByteArray& datagram, const DnsMessage::Query& query);
    void logQuery(const Client& client, const QString& name, const QString& type, const QString& result,
                  qint64 elapsedMs, const QString& upstream) const;

    ProxySettings m_settings;
    BlockList m_blockList;
    BlockList m_allowList;
    // The allow list file's size and time at its last read; -1 while absent.
    qint64 m_allowListSize = -1;
    QDateTime m_allowListTime;
    ProxyLog m_log;
    ProxyLog m_blockedLog;
    ProxyLog m_queryLog;
    QVector<QUdpSocket*> m_sockets;
    int m_pending = 0;
};

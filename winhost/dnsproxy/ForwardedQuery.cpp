/*
 * Sends one query to each upstream in turn over a single UDP socket until one answers. start calls
 * sendToNext, which reconnects the socket to the next upstream and arms the single-shot timer. A
 * time-out or socket error moves on to the next upstream. A reply with the query's ID ends it with
 * answered, and running out of upstreams ends it with failed; m_done lets only one of the two be
 * emitted.
 */
#include "ForwardedQuery.h"

#include "DnsMessage.h"

#include <QNetworkDatagram>

ForwardedQuery::ForwardedQuery(const QByteArray& query, const QVector<Endpoint>& upstreams, int timeoutMs,
                               QObject* parent)
    : QObject(parent), m_query(query), m_upstreams(upstreams)
{
    m_timer.setSingleShot(true);
    // A zero or negative time-out is raised to 1 ms.
    m_timer.setInterval(qMax(timeoutMs, 1));
    connect(&m_timer, &QTimer::timeout, this, &ForwardedQuery::onTimeout);
    connect(&m_socket, &QUdpSocket::readyRead, this, &ForwardedQuery::onReadyRead);
    connect(&m_socket, &QUdpSocket::errorOccurred, this, &ForwardedQuery::onSocketError);
}

void ForwardedQuery::start()
{
    m_clock.start();
    sendToNext();
}

void ForwardedQuery::sendToNext()
{
    m_timer.stop();
    // Dropping the previous connection discards its pending datagrams, so a late reply from a
    // skipped upstream is never read.
    m_socket.abort();
    if (m_next >= m_upstreams.size()) {
        if (!m_done) {
            m_done = true;
            emit failed();
        }
        return;
    }
    const Endpoint& upstream = m_upstreams.at(m_next++);
    // A connected socket takes datagrams from this upstream only.
    m_socket.connectToHost(upstream.address, upstream.port);
    m_socket.write(m_query);
    m_timer.start();
}

void ForwardedQuery::onReadyRead()
{
    const quint16 id = DnsMessage::messageId(m_query);
    while (m_socket.hasPendingDatagrams()) {
        const QByteArray reply = m_socket.receiveDatagram().data();
        // Replies with a different ID, and any arriving after completion, are dropped.
        if (m_done || DnsMessage::messageId(reply) != id)
            continue;
        m_done = true;
        m_timer.stop();
        // m_next was advanced when sending, so m_next - 1 is the upstream that answered.
        emit answered(reply, m_upstreams.at(m_next - 1).text());
    }
}

void ForwardedQuery::onSocketError(QAbstractSocket::SocketError)
{
    // Nothing listens there (ICMP port unreachable): no use waiting for it.
    if (!m_done)
        QTimer::singleShot(0, this, &ForwardedQuery::sendToNext);
}

void ForwardedQuery::onTimeout()
{
    sendToNext();
}

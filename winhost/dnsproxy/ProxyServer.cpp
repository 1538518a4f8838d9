/*
 * Runs the DNS proxy. start loads the block list, reads the allow list and binds one UDP socket
 * per listen address, each feeding onReadyRead. handleQuery drops non-queries, answers malformed
 * ones with FormatError, refuses blocked names, answers ServerFailure when m_pending reaches
 * maxClients, and otherwise hands the query to forward. forward creates a ForwardedQuery; its
 * answered or failed handler replies to the client, writes the query log line, lowers m_pending
 * and deletes it. The allow list is reread when its file's size or time changes, checked only when
 * a name hits the block list.
 */
#include "ProxyServer.h"

#include "DnsMessage.h"
#include "ForwardedQuery.h"

#include <QFileInfo>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <cstdio>

namespace {

// A proxy ended just before (a restart) may hold the port for a moment longer.
const int bindAttempts = 50;
// Up to 50 attempts with 49 pauses of 100 ms wait about 4.9 s at most for the port.
const int bindRetryMs = 100;

QString clientText(const QHostAddress& address)
{
    // IPv4 clients of a dual-stack socket read as "::ffff:a.b.c.d".
    bool isIpv4 = false;
    // toIPv4Address succeeds for plain IPv4 and IPv4-mapped IPv6 addresses alike, so both print as
    // a.b.c.d.
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : address.toString();
}

// A name from the wire may hold any byte: a line feed or a tab in it must not
// forge a line or a column of the logs.
QString printableName(const QString& name)
{
    QString printable;
    for (const QChar character : name) {
        // Control characters and DEL become \xNN in lower-case hex, e.g. a tab becomes \x09 and
        // DEL becomes \x7f.
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            printable += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            printable += character;
    }
    return printable;
}

} // namespace

ProxyServer::ProxyServer(const ProxySettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_log(settings.logFile), m_blockedLog(settings.blockedLogFile),
      m_queryLog(settings.queryLogFile)
{
}

void ProxyServer::log(const QString& level, const QString& text) const
{
    // Written to the log file when one is configured, and to standard error in every case.
    const QString line = ProxyLog::timeStamp() + QStringLiteral(" [") + level + QStringLiteral("] ") + text;
    m_log.write(line);
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

bool ProxyServer::start()
{
    // An empty path loads zero rules and succeeds, so without a block list file nothing is
    // blocked; the rule count is logged only when a file is set.
    if (!m_blockList.load(m_settings.blockedNamesFile)) {
        log(QStringLiteral("FATAL"),
            QStringLiteral("Unable to read blocked names file [%1]").arg(m_settings.blockedNamesFile));
        return false;
    }
    if (!m_settings.blockedNamesFile.isEmpty())
        log(QStringLiteral("NOTICE"),
            QStringLiteral("Blocked names: %1 rules loaded").arg(m_blockList.size()));
    // Read once at start so its rule count is logged before any query arrives.
    refreshAllowList();

    QStringList listening;
    for (const Endpoint& endpoint : m_settings.listenAddresses) {
        // Sockets are children of the server, so Qt deletes them with it, including those created
        // before a failed bind.
        auto* socket = new QUdpSocket(this);
        if (!bindWithRetries(socket, endpoint)) {
            log(QStringLiteral("FATAL"),
                QStringLiteral("listen udp %1: %2").arg(endpoint.text(), socket->errorString()));
            return false;
        }
        connect(socket, &QUdpSocket::readyRead, this, &ProxyServer::onReadyRead);
        m_sockets.append(socket);
        listening.append(endpoint.text());
    }
    QStringList upstreams;
    for (const Endpoint& upstream : m_settings.upstreams)
        upstreams.append(upstream.text());
    log(QStringLiteral("NOTICE"),
        QStringLiteral("Ready - listening on %1, forwarding to %2")
            .arg(listening.join(QStringLiteral(", ")), upstreams.join(QStringLiteral(", "))));
    return true;
}

bool ProxyServer::bindWithRetries(QUdpSocket* socket, const Endpoint& endpoint) const
{
    for (int attempt = 1;; ++attempt) {
        // DontShareAddress binds exclusively, so another socket cannot share the port.
        if (socket->bind(endpoint.address, endpoint.port, QUdpSocket::DontShareAddress))
            return true;
        // Only an address-in-use error is retried; any other error, or the last attempt, gives up
        // at once.
        if (attempt == bindAttempts || socket->error() != QAbstractSocket::AddressInUseError)
            return false;
        // The sleep blocks the thread, so start returns nothing and no events run while it waits.
        QThread::msleep(bindRetryMs);
    }
}

void ProxyServer::onReadyRead()
{
    // sender tells which listen socket fired, so the reply goes out on the socket the query came
    // in on.
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        handleQuery({socket, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort())},
                    datagram.data());
    }
}

void ProxyServer::handleQuery(const Client& client, const QByteArray& datagram)
{
    // Responses and datagrams shorter than the header are dropped without any reply.
    if (!DnsMessage::isQueryHeader(datagram))
        return;
    DnsMessage::Query query;
    if (!DnsMessage::parseQuery(datagram, &query)) {
        // questionEnd 0 makes the FormatError reply carry only the header.
        client.socket->writeDatagram(DnsMessage::answer(datagram, 0, DnsMessage::FormatError), client.address,
                                     client.port);
        return;
    }
    const QString type = DnsMessage::typeName(query.type);
    const QString rule = blockingRule(query.name);
    if (!rule.isEmpty()) {
        // Logged first: whoever got the refusal finds its line already there.
        m_blockedLog.write(
            QStringList{ProxyLog::timeStamp(), clientText(client.address), printableName(query.name), rule}
                .join(QLatin1Char('\t')));
        // REJECT lines show 0ms and "-" as the upstream because nothing was forwarded.
        logQuery(client, query.name, type, QStringLiteral("REJECT"), 0, QStringLiteral("-"));
        client.socket->writeDatagram(DnsMessage::answer(datagram, query.questionEnd, DnsMessage::Refused),
                                     client.address, client.port);
        return;
    }
    // m_pending counts forwarded queries still waiting for answered or failed; once it reaches
    // maxClients, new queries get ServerFailure at once instead of waiting.
    if (m_pending >= m_settings.maxClients) {
        client.socket->writeDatagram(
            DnsMessage::answer(datagram, query.questionEnd, DnsMessage::ServerFailure), client.address,
            client.port);
        logQuery(client, query.name, type, QStringLiteral("SERVER_ERROR"), 0, QStringLiteral("-"));
        return;
    }
    forward(client, datagram, query);
}

QString ProxyServer::blockingRule(const QString& name)
{
    const QString rule = m_blockList.match(name);
    if (rule.isEmpty())
        return rule;
    // Refreshed only on a block-list hit, so an edited allow list takes effect on the next blocked
    // name without a restart, and unblocked queries pay no file check.
    refreshAllowList();
    // Any allow-list match cancels the block, e.g. block "*track*" with allow
    // "=tracker.example.com" lets that one name through.
    return m_allowList.match(name).isEmpty() ? rule : QString();
}

void ProxyServer::refreshAllowList()
{
    if (m_settings.allowedNamesFile.isEmpty())
        return;
    const QFileInfo file(m_settings.allowedNamesFile);
    // Size -1 and a null time mark an absent file; they equal the initial member values, so a file
    // absent from the start is never treated as changed and nothing is logged.
    const qint64 size = file.exists() ? file.size() : -1;
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    if (size == m_allowListSize && time == m_allowListTime)
        return;
    // Stored before loading, so an unreadable file is not retried until its size or time changes
    // again.
    m_allowListSize = size;
    m_allowListTime = time;
    // A missing or unreadable file allows nothing.
    if (!m_allowList.load(size < 0 ? QString() : m_settings.allowedNamesFile))
        m_allowList = BlockList();
    log(QStringLiteral("NOTICE"), QStringLiteral("Allowed names: %1 rules loaded").arg(m_allowList.size()));
}

void ProxyServer::forward(const Client& client, const QByteArray& datagram, const DnsMessage::Query& query)
{
    // Values are copied into locals, and the lambdas capture them, the client and the datagram by
    // value, so the handlers do not depend on query after this returns.
    const QString name = query.name;
    const QString type = DnsMessage::typeName(query.type);
    const int questionEnd = query.questionEnd;
    // Parented to the server; deleteLater in whichever handler runs frees it after its signal
    // returns.
    auto* forwarded = new ForwardedQuery(datagram, m_settings.upstreams, m_settings.timeoutMs, this);
    // Raised here and lowered in exactly one of the two handlers, because ForwardedQuery emits
    // only one of its signals.
    ++m_pending;
    connect(forwarded, &ForwardedQuery::answered, this,
            [=](const QByteArray& reply, const QString& upstream) {
                client.socket->writeDatagram(reply, client.address, client.port);
                logQuery(client, name, type, QStringLiteral("PASS"), forwarded->elapsedMs(), upstream);
                --m_pending;
                forwarded->deleteLater();
            });
    connect(forwarded, &ForwardedQuery::failed, this, [=]() {
        // The failure reply is built from the client's original datagram, so it keeps the client's
        // ID and question.
        client.socket->writeDatagram(DnsMessage::answer(datagram, questionEnd, DnsMessage::ServerFailure),
                                     client.address, client.port);
        logQuery(client, name, type, QStringLiteral("SERVER_TIMEOUT"), forwarded->elapsedMs(),
                 QStringLiteral("-"));
        --m_pending;
        forwarded->deleteLater();
    });
    forwarded->start();
}

void ProxyServer::logQuery(const Client& client, const QString& name, const QString& type,
                           const QString& result, qint64 elapsedMs, const QString& upstream) const
{
    // Tab-separated fields: time, client, name, type, result, elapsed time such as "12ms", and
    // upstream.
    m_queryLog.write(QStringList{ProxyLog::timeStamp(), clientText(client.address), printableName(name), type,
                                 result, QStringLiteral("%1ms").arg(elapsedMs), upstream}
                         .join(QLatin1Char('\t')));
}

/*
 * Probes every given port of one host at once, one TcpConnection each, and turns the first answer
 * (or each answer) into portIsAvailable and a missing answer into timeout. check() arms all probes
 * and a single-shot timer; onPortIsAvailable stops that timer and, in stop-on-first mode, drops
 * every probe; onTimeout reports only when nothing answered.
 */
#include "PortChecker.h"

#include "TcpConnection.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

PortChecker::PortChecker(const QString& host, const QList<ushort>& ports, int timeoutSeconds, QObject* parent)
    : QObject(parent), m_portList(ports), m_timer(new QTimer(this)), m_timeoutSeconds(timeoutSeconds)
{
    setObjectName(QStringLiteral("PortChecker"));
    m_timer->setSingleShot(true);

    QStringList portTexts;
    for (ushort port : ports) {
        portTexts.append(QString::number(port));
        m_connections.append(new TcpConnection(host, port));
    }
    // For ports {443, 1194} the logged text is "443, 1194".
    m_portListText = portTexts.join(QStringLiteral(", "));
}

PortChecker::~PortChecker()
{
    qDeleteAll(m_connections);
}

void PortChecker::check(bool stopOnFirst)
{
    m_stopOnFirst = stopOnFirst;
    m_found = false;
    qInfo().noquote() << objectName() + QStringLiteral(": Checking: %1").arg(m_portListText);

    // UniqueConnection keeps a repeated check() from wiring the same slot twice, which would
    // report each answer twice.
    connect(m_timer, &QTimer::timeout, this, &PortChecker::onTimeout, Qt::UniqueConnection);
    for (TcpConnection* connection : qAsConst(m_connections)) {
        connect(connection, &TcpConnection::portIsAvailable, this, &PortChecker::onPortIsAvailable,
                Qt::UniqueConnection);
        connection->connectToHost();
    }
    m_timer->start(m_timeoutSeconds * 1000);
}

void PortChecker::onPortIsAvailable(ushort port)
{
    // In stop-on-first mode answers after the first are dropped; otherwise every answering port is
    // reported, and the timer stopped by the first stays off.
    if (m_stopOnFirst && m_found)
        return;

    qInfo().noquote() << objectName() + QStringLiteral(": Port %1 is available").arg(port);
    emit portIsAvailable(port);
    m_timer->stop();
    m_found = true;
    if (m_stopOnFirst)
        disposeConnections();
}

// The reporting connection is still inside its own signal delivery, so every
// probe is deleted later rather than now; each is silenced at once.
void PortChecker::disposeConnections()
{
    for (TcpConnection* connection : qAsConst(m_connections)) {
        connection->disconnect(this);
        connection->deleteLater();
    }
    m_connections.clear();
}

void PortChecker::onTimeout()
{
    if (m_found)
        return;
    qInfo().noquote() << objectName() + QStringLiteral(": Timeout");
    emit timeout();
}

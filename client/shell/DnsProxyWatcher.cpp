/*
 * Turns the DNS proxy's two log files into signals. The blocked-names file is read as
 * tab-separated records, and each blocked name passes through a per-name clock that throttles
 * threat reports. The proxy's own log is passed on line by line.
 */
#include "DnsProxyWatcher.h"

#include "DnsProxyConfiguration.h"
#include "FileWatcher.h"

#include <QDebug>

DnsProxyWatcher::DnsProxyWatcher(QObject* parent)
    : QObject(parent), m_blockedNames(new FileWatcher(this)), m_proxyLog(new FileWatcher(this))
{
    setObjectName(QStringLiteral("DnsProxyWatcher"));
    const QString folder = DnsProxyConfiguration::folderPath();
    connect(m_blockedNames, &FileWatcher::lineReaded, this, &DnsProxyWatcher::onNewThreatDetected);
    connect(m_proxyLog, &FileWatcher::lineReaded, this, &DnsProxyWatcher::onNewLogLine);
    // Read as records, this file yields only the queried name of each record stamped at or after
    // the FileWatcher's creation.
    m_blockedNames->start(folder + QStringLiteral("/blocked-names.log"), true, false);
    m_proxyLog->start(folder + QStringLiteral("/dnscrypt-proxy.log"), false, false);
    logInfo(QStringLiteral("Started"));
}

DnsProxyWatcher::~DnsProxyWatcher()
{
    logInfo(QStringLiteral("Stopped"));
}

void DnsProxyWatcher::onNewLogLine(QString line)
{
    emit newLogLine(line);
}

// Every hit renews the name's time, so a name blocked again and again is
// reported once until it has been quiet for more than the repeat interval.
void DnsProxyWatcher::onNewThreatDetected(QString domain)
{
    emit domainBlocked(domain);
    const QDateTime now = m_now();
    const auto seen = m_lastSeen.find(domain);
    if (seen != m_lastSeen.end()) {
        const qint64 quietSeconds = seen.value().secsTo(now);
        seen.value() = now;
        logInfo(QStringLiteral("Hash domain '%1' time: %2").arg(domain).arg(quietSeconds));
        // For hits at 0, 5, 14 and 30 s: the hits at 5 and 14 s come after 5 and 9 s of quiet and
        // are suppressed, while the hit at 30 s comes 16 s after 14 and is reported again.
        if (quietSeconds <= RepeatIntervalSeconds)
            return;
    } else {
        m_lastSeen.insert(domain, now);
    }
    emit newThreatDetected(domain);
    logInfo(QStringLiteral("New threat detected from '%1'").arg(domain));
}

void DnsProxyWatcher::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

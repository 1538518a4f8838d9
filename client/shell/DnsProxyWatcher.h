#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class FileWatcher;

// Reads the local DNS proxy's logs while it runs: every blocked name becomes a
// threat report (the same name again only after 10 s of silence), and every line
// of its own log is handed on.
class DnsProxyWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int RepeatIntervalSeconds = 10;

    explicit DnsProxyWatcher(QObject* parent = nullptr);
    ~DnsProxyWatcher() override;

    // Tests only: where the threat timing reads the current time.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

signals:
    void newLogLine(QString line);
    void newThreatDetected(QString domain);
    // Every blocked query, repeated ones included (the threat log counts them).
    void domainBlocked(QString domain);

public slots:
    void onNewLogLine(QString line);
    void onNewThreatDetected(QString domain);

private:
    void logInfo(const QString& text) const;

    FileWatcher* m_blockedNames;
    FileWatcher* m_proxyLog;
    QHash<QString, QDateTime> m_lastSeen;
    std::function<QDateTime()> m_now = &QDateTime::currentDateTime;
};

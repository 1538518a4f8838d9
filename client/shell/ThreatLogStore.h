#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// One domain the DNS proxy blocked: how often, first and last time, and whether
// the user put it on the proxy's allow list.
struct ThreatRecord
{
    QString domain;
    int count = 0;
    QDateTime firstSeen;
    QDateTime lastSeen;
    bool allowed = false;
};

// The threat log's file in the user's data folder ("threat-log.json"): read at
// start, replaced whole on every save, so a crash leaves the old or the new list,
// never half of one. A damaged file reads as an empty log and is kept aside.
class ThreatLogStore
{
public:
    explicit ThreatLogStore(const QString& path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    QVector<ThreatRecord> load() const;
    bool save(const QVector<ThreatRecord>& records) const;

private:
    const QString m_path;
};

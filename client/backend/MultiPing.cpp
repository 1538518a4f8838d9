/*
 * Runs one PingWin per address and gathers the answers into a batch. startPing records each ping
 * in m_pending and ties its finished signal to onPingFinished, which drops the entry, records the
 * time or failureValue and logs it. Only an empty m_pending ends the batch, so addresses added
 * while pings still run join it; finishBatch then sorts and emits.
 */
#include "MultiPing.h"

#include "PingWin.h"

#include <algorithm>

MultiPing::MultiPing(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("MultiPing"));
}

MultiPing::~MultiPing()
{
    qDeleteAll(m_pending.keyBegin(), m_pending.keyEnd());
}

void MultiPing::sendRequest(const QStringList& list)
{
    m_log.clear();
    for (const QString& ip : list)
        startPing(ip);
}

void MultiPing::sendRequest(const QString& ip)
{
    startPing(ip);
}

void MultiPing::startPing(const QString& ip)
{
    auto* ping = new PingWin();
    m_pending.insert(ping, ip);
    connect(ping, &PingWin::finished, this,
            [this, ping, ip](bool success, uint value) { onPingFinished(ping, ip, success, value); });
    ping->start(ip, timeoutMs);
}

void MultiPing::onPingFinished(PingWin* ping, const QString& ip, bool success, uint value)
{
    // A finished signal for a ping no longer pending is ignored, so no ping is counted twice.
    if (m_pending.remove(ping) == 0)
        return;
    // Later: this runs inside the PingWin's own signal.
    ping->deleteLater();

    const uint recorded = success ? value : failureValue;
    m_results.append({recorded, ip});
    m_log.append(QStringLiteral("%1:%2").arg(ip).arg(recorded));
    if (m_pending.isEmpty())
        finishBatch();
}

// Receivers may delete this object on lastRequestFinished, so nothing of it is
// touched after that signal.
void MultiPing::finishBatch()
{
    // QPair compares the value first, then the address, so failures (100000) sort after every
    // faster answer.
    std::sort(m_results.begin(), m_results.end());
    const auto results = m_results;
    // Cleared before emitting, so the next batch starts with no results from this one.
    m_results.clear();
    for (const auto& result : results)
        emit requestFinished(result.second, ushort(result.first));
    const QStringList log = m_log;
    emit lastRequestFinished(log);
}

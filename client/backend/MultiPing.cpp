#include "MultiPing.h"

#include "PingWin.h"

#include <algorithm>

MultiPing::MultiPing(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("MultiPing"));
}

MultiPing::~MultiPing()
{
    for (const auto& entry : qAsConst(m_pending))
        delete entry.second;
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
    m_pending.append({ip, ping});
    connect(ping, &PingWin::finished, this, &MultiPing::onPingFinished);
    ping->start(ip, timeoutMs);
}

void MultiPing::onPingFinished(bool success, uint value)
{
    const auto found =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [this](const QPair<QString, PingWin*>& entry) { return entry.second == sender(); });
    if (found == m_pending.end())
        return;
    const QString ip = found->first;
    // Later: this runs inside the PingWin's own signal.
    found->second->deleteLater();
    m_pending.erase(found);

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
    std::sort(m_results.begin(), m_results.end());
    const auto results = m_results;
    m_results.clear();
    for (const auto& result : results)
        emit requestFinished(result.second, ushort(result.first));
    const QStringList log = m_log;
    emit lastRequestFinished(log);
}

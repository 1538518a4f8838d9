#include "DnsSettings.h"

#include <QHostAddress>

namespace {
const QString ProxyIpv4Address = QStringLiteral("172.16.0.1");
const QString ProxyIpv6Address = QStringLiteral("fd00:dead:beef:cafe::1");
} // namespace

DnsSettings::DnsSettings(const QStringList& servers)
    : m_servers(servers)
{
}

bool DnsSettings::isValid() const
{
    if (m_servers.isEmpty())
        return false;
    for (const QString& server : m_servers) {
        QHostAddress address;
        if (!address.setAddress(server.trimmed()))
            return false;
    }
    return true;
}

bool DnsSettings::isProxy() const
{
    return m_servers.contains(ProxyIpv4Address) || m_servers.contains(ProxyIpv6Address);
}

QString DnsSettings::text() const
{
    return m_servers.join(QLatin1Char(','));
}

QString DnsSettings::logText() const
{
    return m_servers.isEmpty() ? QStringLiteral("none") : text();
}

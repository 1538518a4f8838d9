/*
 * Holds a list of DNS server addresses as given and answers three questions about it: whether
 * every entry is a fully written IP address, whether the list points at the local DNS proxy, and
 * how to show it.
 */
#include "DnsSettings.h"

#include <QHostAddress>

namespace {
// The proxy's own addresses; isProxy matches them against whole entries exactly as written, so an
// entry with surrounding spaces does not match.
const QString ProxyIpv4Address = QStringLiteral("172.16.0.1");
const QString ProxyIpv6Address = QStringLiteral("fd00:dead:beef:cafe::1");
} // namespace

DnsSettings::DnsSettings(const QStringList& servers) : m_servers(servers) {}

bool DnsSettings::isValid() const
{
    // An empty list is invalid.
    if (m_servers.isEmpty())
        return false;
    for (const QString& server : m_servers) {
        if (!isIpAddress(server.trimmed()))
            return false;
    }
    return true;
}

// QHostAddress also takes the short IPv4 forms ("9.9.9" is 9.9.0.9); a DNS
// server must be written out in full.
bool DnsSettings::isIpAddress(const QString& text)
{
    QHostAddress address;
    if (!address.setAddress(text))
        return false;
    return address.protocol() != QAbstractSocket::IPv4Protocol || text.count(QLatin1Char('.')) == 3;
}

bool DnsSettings::isProxy() const
{
    return m_servers.contains(ProxyIpv4Address) || m_servers.contains(ProxyIpv6Address);
}

QString DnsSettings::text() const
{
    // Joined with bare commas, without spaces.
    return m_servers.join(QLatin1Char(','));
}

QString DnsSettings::logText() const
{
    return m_servers.isEmpty() ? QStringLiteral("none") : text();
}

#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One list of DNS server addresses (IPv4 or IPv6) of an adapter or a connection.
// A value type: adapters, connection parameters and signals carry copies of it.
class DnsSettings
{
public:
    DnsSettings() = default;
    explicit DnsSettings(const QStringList& servers);

    const QStringList& servers() const { return m_servers; }
    bool isEmpty() const { return m_servers.isEmpty(); }

    // At least one address, and every address a valid IP address.
    bool isValid() const;
    // True when the list names the local DNS proxy's address.
    bool isProxy() const;

    // The addresses joined by ",".
    QString text() const;
    // As text(), but "none" for an empty list; for log lines.
    QString logText() const;

    bool operator==(const DnsSettings& other) const { return m_servers == other.m_servers; }
    bool operator!=(const DnsSettings& other) const { return !(*this == other); }

private:
    static bool isIpAddress(const QString& text);

    QStringList m_servers;
};

Q_DECLARE_METATYPE(DnsSettings)

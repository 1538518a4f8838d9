#pragma once

#include "AdapterKind.h"
#include "DnsSettings.h"

#include <QObject>
#include <QString>

// A network adapter with its DNS servers, as the DNS code sees it. The adapter's
// kind is looked up in the registry's network adapter class when it is built.
class NetworkConnection : public QObject
{
    Q_OBJECT

public:
    // An empty connection of kind Generic.
    explicit NetworkConnection(QObject* parent = nullptr);
    // id is the adapter's instance id, a GUID in braces.
    NetworkConnection(const QString& id, const QString& name, const DnsSettings& dnsIpv4,
                      const DnsSettings& dnsIpv6, QObject* parent = nullptr);

    const DnsSettings& dnsIpv4() const { return m_dnsIpv4; }
    const DnsSettings& dnsIpv6() const { return m_dnsIpv6; }
    AdapterKind kind() const { return m_kind; }
    QString kindName() const { return adapterKindName(m_kind); }
    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }

private:
    void detectKind();

    DnsSettings m_dnsIpv4;
    DnsSettings m_dnsIpv6;
    AdapterKind m_kind = AdapterKind::Generic;
    QString m_id;
    QString m_name;
};

#pragma once

#include "NetworkConnection.h"

#include <QObject>
#include <QVector>

// The machine's adapters, in the order they were added; owns them.
class NetworkConnectionList : public QObject
{
    Q_OBJECT

public:
    explicit NetworkConnectionList(QObject* parent = nullptr);
    ~NetworkConnectionList() override;

    void add(const QString& id, const QString& name, const DnsSettings& dnsIpv4, const DnsSettings& dnsIpv6);
    // The connection at index, or an empty connection (kind Generic) when there is none.
    const NetworkConnection& at(int index) const;
    int size() const { return m_connections.size(); }
    void clear();

private:
    QVector<NetworkConnection*> m_connections;
};

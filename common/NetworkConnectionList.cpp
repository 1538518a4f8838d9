/*
 * Owns its connections: add creates each one without a parent, and clear, which the destructor
 * also runs, deletes them all.
 */
#include "NetworkConnectionList.h"

NetworkConnectionList::NetworkConnectionList(QObject* parent) : QObject(parent) {}

NetworkConnectionList::~NetworkConnectionList()
{
    clear();
}

void NetworkConnectionList::add(const QString& id, const QString& name, const DnsSettings& dnsIpv4,
                                const DnsSettings& dnsIpv6)
{
    m_connections.append(new NetworkConnection(id, name, dnsIpv4, dnsIpv6));
}

const NetworkConnection& NetworkConnectionList::at(int index) const
{
    static const NetworkConnection empty;
    // Out-of-range indices, including any index on an empty list, get one shared default
    // connection.
    if (index < 0 || index >= m_connections.size())
        return empty;
    return *m_connections.at(index);
}

void NetworkConnectionList::clear()
{
    qDeleteAll(m_connections);
    m_connections.clear();
}

/*
 * Offers the fixed TCP or UDP port table, chosen once in the constructor, as a flat list model
 * whose rows give the row number, a display text and the port itself.
 */
#include "NetworkPortsListModel.h"

#include "PortTable.h"

NetworkPortsListModel::NetworkPortsListModel(Protocol protocol, QObject* parent)
    : QAbstractListModel(parent),
      m_ports(protocol == Protocol::Tcp ? PortTable::tcpPorts() : PortTable::udpPorts())
{
    setObjectName(QStringLiteral("NetworkPortsListModel"));
}

int NetworkPortsListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_ports.size();
}

QVariant NetworkPortsListModel::data(const QModelIndex& index, int role) const
{
    // An invalid or out-of-range index answers "Undefined" for every role, not an empty QVariant.
    if (!index.isValid() || index.row() >= m_ports.size())
        return QStringLiteral("Undefined");
    const quint16 port = m_ports.at(index.row());
    switch (role) {
    case IdRole:
        return index.row();
    case TextRole:
        return port == 0 ? tr("Auto") : QString::number(port);
    case ValueRole:
        return port;
    }
    return QVariant();
}

QHash<int, QByteArray> NetworkPortsListModel::roleNames() const
{
    return {{IdRole, "id"}, {TextRole, "text"}, {ValueRole, "value"}};
}

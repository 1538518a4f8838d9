#pragma once

#include <QAbstractListModel>
#include <QVector>

// The server ports of one protocol for the port choosers; port 0 reads "Auto".
class NetworkPortsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Protocol { Tcp, Udp };
    enum Role { IdRole = Qt::UserRole + 1, TextRole, ValueRole };

    explicit NetworkPortsListModel(Protocol protocol, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QVector<quint16> m_ports;
};

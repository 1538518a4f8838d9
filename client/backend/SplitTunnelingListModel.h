#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The addresses of the split tunnelling editor; rows are edited in place.
// Entries are checked by SplitTunnelingRules before they join the list.
class SplitTunnelingListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole, ValueRole };

    explicit SplitTunnelingListModel(const QStringList& entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Puts the text on top unless the list already holds it.
    Q_INVOKABLE void addIpAddress(const QString& text);
    Q_INVOKABLE void removeEntry(int row);
    Q_INVOKABLE QStringList list() const { return m_entries; }
    // Why the text cannot join the list, or an empty text.
    Q_INVOKABLE QString entryError(const QString& text) const;

    // The addresses no entry may cover: the VPN servers and the tunnel's network.
    void setTunnelAddresses(const QList<quint32>& addresses) { m_tunnelAddresses = addresses; }

private:
    QStringList m_entries;
    QList<quint32> m_tunnelAddresses;
};

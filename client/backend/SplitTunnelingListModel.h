#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The addresses of the split tunnelling editor; rows are edited in place.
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
    Q_INVOKABLE QStringList list() const { return m_entries; }

private:
    QStringList m_entries;
};

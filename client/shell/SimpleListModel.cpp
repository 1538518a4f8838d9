/*
 * A flat list model of m_count rows whose values are computed from the row number, so it stores no
 * data.
 */
#include "SimpleListModel.h"

SimpleListModel::SimpleListModel(int count, QObject* parent) : QAbstractListModel(parent), m_count(count)
{
    setObjectName(QStringLiteral("SimpleListModel"));
}

int SimpleListModel::rowCount(const QModelIndex& parent) const
{
    // Items have no children, so only the invisible root reports rows.
    return parent.isValid() ? 0 : m_count;
}

QVariant SimpleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return QVariant();
    // Row 0 gives ItemId 0 and ItemData "Item 1".
    if (role == ItemIdRole)
        return index.row();
    if (role == ItemDataRole)
        return QStringLiteral("Item %1").arg(index.row() + 1);
    return QVariant();
}

QHash<int, QByteArray> SimpleListModel::roleNames() const
{
    return {{ItemIdRole, "ItemId"}, {ItemDataRole, "ItemData"}};
}

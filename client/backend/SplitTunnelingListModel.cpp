/*
 * A flat, editable list model of split-tunnelling entry strings for QML. Rows start from the
 * constructor's list, addIpAddress puts new entries at the top and removeEntry deletes by index.
 * Checking a candidate entry is handed to SplitTunnelingRules along with the current entries and
 * m_tunnelAddresses.
 */
#include "SplitTunnelingListModel.h"

#include "SplitTunnelingRules.h"

SplitTunnelingListModel::SplitTunnelingListModel(const QStringList& entries, QObject* parent)
    : QAbstractListModel(parent), m_entries(entries)
{
    setObjectName(QStringLiteral("SplitTunnelingListModel"));
}

int SplitTunnelingListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: no index has child rows.
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant SplitTunnelingListModel::data(const QModelIndex& index, int role) const
{
    // An invalid or out-of-range index yields the text "Undefined" for every role, not an empty
    // QVariant.
    if (!index.isValid() || index.row() >= m_entries.size())
        return QStringLiteral("Undefined");
    switch (role) {
    case IdRole:
        // The id is the row position, so it shifts when entries are added at the top or removed.
        return index.row();
    case TextRole:
    case ValueRole:
        return m_entries.at(index.row());
    }
    return QVariant();
}

bool SplitTunnelingListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole writes. Unlike addIpAddress, no duplicate check is made here.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_entries.size())
        return false;
    m_entries[index.row()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SplitTunnelingListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QHash<int, QByteArray> SplitTunnelingListModel::roleNames() const
{
    return {{IdRole, "id"}, {TextRole, "text"}, {ValueRole, "value"}};
}

void SplitTunnelingListModel::addIpAddress(const QString& text)
{
    if (m_entries.contains(text))
        return;
    // Entries go in at row 0, so the newest is shown first and every existing row moves down by
    // one.
    beginInsertRows(QModelIndex(), 0, 0);
    m_entries.prepend(text);
    endInsertRows();
}

void SplitTunnelingListModel::removeEntry(int row)
{
    // Out-of-range rows are ignored, so no removal is signalled for them.
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

QString SplitTunnelingListModel::entryError(const QString& text) const
{
    // The check sees both the listed entries and the tunnel addresses, so a clash with either can
    // be reported.
    return SplitTunnelingRules::entryError(text, m_entries, m_tunnelAddresses);
}

/*
 * Keeps log lines in a string list and serves them to list views with two roles, the row number
 * and the text. Lines are only appended; each insertion is announced to views and followed by
 * countChanged.
 */
#include "LogListModel.h"

#include <QDateTime>

LogListModel::LogListModel(QObject* parent) : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("LogListModel"));
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lines.size();
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    if (role == IdRole)
        return index.row();
    if (role == TextRole)
        return m_lines.at(index.row());
    return QVariant();
}

QHash<int, QByteArray> LogListModel::roleNames() const
{
    return {{IdRole, "Id"}, {TextRole, "Text"}};
}

QString LogListModel::get(int index) const
{
    return m_lines.value(index);
}

void LogListModel::appendLine(const QString& line)
{
    // Inserting at row size announces one new row at the end, and views must hear this before the
    // append.
    beginInsertRows(QModelIndex(), m_lines.size(), m_lines.size());
    m_lines.append(line);
    endInsertRows();
    emit countChanged(m_lines.size());
}

void LogListModel::appendLineFormatted(const QString& line)
{
    appendLine(QStringLiteral(" %1\t%2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), line));
}

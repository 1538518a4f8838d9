#pragma once

#include <QAbstractListModel>

// A few rows named "Item 1", "Item 2", ... for the theme editor's previews of lists.
class SimpleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ItemIdRole = Qt::UserRole + 1, ItemDataRole };

    explicit SimpleListModel(int count = 5, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const int m_count;
};

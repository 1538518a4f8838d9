/*
 * Declares a list model over the static sectionNames list, giving each row an id role (its
 * position) and a data role (the section name) for the theme editor window to read.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The sections of the theme editor: "General", "Button", "Label", ...
class ThemeSectionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ThemeSectionIdRole = Qt::UserRole + 1, ThemeSectionDataRole };

    explicit ThemeSectionListModel(QObject* parent = nullptr);

    static const QStringList& sectionNames();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

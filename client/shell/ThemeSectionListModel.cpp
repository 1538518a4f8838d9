/*
 * Lists twelve fixed editor section names as a flat model; a row's id is its position and its data
 * is the name. The list is static and built once, so every instance shows the same rows.
 */
#include "ThemeSectionListModel.h"

ThemeSectionListModel::ThemeSectionListModel(QObject* parent) : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("ThemeSectionListModel"));
}

// Built on first call; list order is row order, so "General" has id 0.
const QStringList& ThemeSectionListModel::sectionNames()
{
    static const QStringList names{
        QStringLiteral("General"),        QStringLiteral("Button"),
        QStringLiteral("Label"),          QStringLiteral("ComboBox"),
        QStringLiteral("ListView"),       QStringLiteral("RadioButton"),
        QStringLiteral("Switch"),         QStringLiteral("TabButton"),
        QStringLiteral("SettingsButton"), QStringLiteral("VpnConnectionButton"),
        QStringLiteral("Image"),          QStringLiteral("App property"),
    };
    return names;
}

int ThemeSectionListModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: a valid parent has no children.
    return parent.isValid() ? 0 : sectionNames().size();
}

QVariant ThemeSectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= sectionNames().size())
        return QVariant();
    // The id is the row number, not a stored value.
    if (role == ThemeSectionIdRole)
        return index.row();
    if (role == ThemeSectionDataRole)
        return sectionNames().at(index.row());
    return QVariant();
}

QHash<int, QByteArray> ThemeSectionListModel::roleNames() const
{
    return {{ThemeSectionIdRole, "ThemeSectionId"}, {ThemeSectionDataRole, "ThemeSectionData"}};
}

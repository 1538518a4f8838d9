/*
 * Mirrors the theme's settings of one editor section as list rows copied from the theme, rebuilt
 * on every themeDataChanged and on each section change. Edits go through the theme's setValue,
 * after which only the edited row is refreshed from the theme rather than the whole list.
 */
#include "ThemeListModel.h"

#include "Theme.h"

#include <QDebug>

ThemeListModel::ThemeListModel(Theme* theme, QObject* parent) : QAbstractListModel(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("ThemeListModel"));
    connect(m_theme, &Theme::themeDataChanged, this, &ThemeListModel::reload);
    reload();
}

int ThemeListModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ThemeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ThemeProperty& property = m_rows.at(index.row());
    switch (role) {
    case ThemePropertyIdRole:
        return property.key;
    case ThemePropertyDataRole:
        return property.value;
    case ThemePropertyDataTypeStringRole:
        return property.dataType;
    case ThemePropertyToolTipRole:
        return property.toolTip;
    case VisibleRole:
        return property.visible;
    case ThemePropertyLabelRole:
        return property.label;
    }
    return QVariant();
}

QHash<int, QByteArray> ThemeListModel::roleNames() const
{
    return {
        {ThemePropertyIdRole, "ThemePropertyId"},
        {ThemePropertyDataRole, "ThemePropertyData"},
        {ThemePropertyDataTypeStringRole, "ThemePropertyDataTypeString"},
        {ThemePropertyToolTipRole, "ThemePropertyToolTip"},
        {VisibleRole, "Visible"},
        {ThemePropertyLabelRole, "ThemePropertyLabel"},
    };
}

void ThemeListModel::setCurrentSectionName(const QString& name)
{
    if (m_sectionName == name)
        return;
    m_sectionName = name;
    emit currentSectionNameChanged(name);
    reload();
}

void ThemeListModel::reload()
{
    // isEmptyChanged fires only when emptiness flips, e.g. on a switch from a section with rows to
    // one with none.
    const bool wasEmpty = isEmpty();
    beginResetModel();
    m_rows.clear();
    for (const ThemeProperty& property : m_theme->properties()) {
        // Sections are compared exactly; an empty name takes every setting.
        if (m_sectionName.isEmpty() || property.section == m_sectionName)
            m_rows.append(property);
    }
    endResetModel();
    if (wasEmpty != isEmpty())
        emit isEmptyChanged(isEmpty());
}

bool ThemeListModel::updateCurrentThemeProperty(const QString& themePropertyId, const QVariant& data)
{
    // data is turned into text first, so a bool arrives as "true"/"false" and a number as its text
    // before the theme checks it against the data type.
    if (!m_theme->setValue(themePropertyId, data.toString())) {
        qWarning().noquote() << objectName() +
                                    QStringLiteral(": Cannot set theme properties, internal error");
        return false;
    }
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).key != themePropertyId)
            continue;
        // Reads the value back from the theme rather than copying the given data.
        m_rows[row].value = m_theme->value(themePropertyId);
        emit dataChanged(index(row), index(row));
    }
    emit themePropertyChanged();
    return true;
}

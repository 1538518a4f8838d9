#pragma once

#include "ThemeProperty.h"

#include <QAbstractListModel>
#include <QVector>

class Theme;

// The settings of one editor section of a theme, for the theme editor.
class ThemeListModel : public QAbstractListModel
{
    Q_OBJECT
    // An empty name lists every section.
    Q_PROPERTY(QString currentSectionName READ currentSectionName WRITE setCurrentSectionName NOTIFY
                   currentSectionNameChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)

public:
    enum Role {
        ThemePropertyIdRole = Qt::UserRole + 1,
        ThemePropertyDataRole,
        ThemePropertyDataTypeStringRole,
        ThemePropertyToolTipRole,
        VisibleRole,
        ThemePropertyLabelRole,
    };

    explicit ThemeListModel(Theme* theme, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString currentSectionName() const { return m_sectionName; }
    void setCurrentSectionName(const QString& name);
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Writes the value into the theme, which restyles the pages at once.
    Q_INVOKABLE bool updateCurrentThemeProperty(const QString& themePropertyId, const QVariant& data);
    // Rebuilds the list from the theme.
    Q_INVOKABLE void reload();

signals:
    void currentSectionNameChanged(const QString& name);
    void isEmptyChanged(bool empty);
    void themePropertyChanged();

private:
    Theme* const m_theme;
    QString m_sectionName;
    QVector<ThemeProperty> m_rows;
};

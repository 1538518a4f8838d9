/*
 * Declares a holder whose four constant properties expose a settings object, the theme's list
 * model, the section model and a simple list model as QObject, so the editor window reads them by
 * property name without knowing their types.
 */
#pragma once

#include <QObject>

class SimpleListModel;
class Theme;
class ThemeListModel;
class ThemeSectionListModel;
class VazorududeSettings;

// Everything the theme editor window works with, published to it as one object.
class ThemeViewModels : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* themeSettings READ themeSettings CONSTANT)
    Q_PROPERTY(QObject* themeListModel READ themeListModel CONSTANT)
    Q_PROPERTY(QObject* themeSectionListModel READ themeSectionListModel CONSTANT)
    Q_PROPERTY(QObject* simpleListModel READ simpleListModel CONSTANT)

public:
    explicit ThemeViewModels(Theme* theme, QObject* parent = nullptr);

    QObject* themeSettings() const;
    QObject* themeListModel() const;
    QObject* themeSectionListModel() const;
    QObject* simpleListModel() const;

private:
    VazorududeSettings* m_settings;
    ThemeListModel* m_list;
    ThemeSectionListModel* m_sections;
    SimpleListModel* m_simpleList;
};

/*
 * Creates the editor's four objects once, each parented to this object so they live and die with
 * it, and hands them out as plain QObject pointers. Only the list model is given the theme.
 */
#include "ThemeViewModels.h"

#include "SimpleListModel.h"
#include "ThemeListModel.h"
#include "ThemeSectionListModel.h"
#include "VazorududeSettings.h"

ThemeViewModels::ThemeViewModels(Theme* theme, QObject* parent)
    : QObject(parent), m_settings(new VazorududeSettings(this)), m_list(new ThemeListModel(theme, this)),
      m_sections(new ThemeSectionListModel(this)), m_simpleList(new SimpleListModel(5, this))
{
    setObjectName(QStringLiteral("ThemeViewModels"));
}

QObject* ThemeViewModels::themeSettings() const
{
    return m_settings;
}

QObject* ThemeViewModels::themeListModel() const
{
    return m_list;
}

QObject* ThemeViewModels::themeSectionListModel() const
{
    return m_sections;
}

QObject* ThemeViewModels::simpleListModel() const
{
    return m_simpleList;
}

/*
 * Keeps six boolean interface settings under the "Settings" group of a QSettings store. attach
 * reads the stored values, using the current members as fallbacks, and only then remembers the
 * store, so setters called before it change members and emit but write nothing. Every setter goes
 * through change, which ignores equal values, emits the matching signal and then rewrites the
 * whole group.
 */
#include "ModernUiSettings.h"

#include "QuickSettings.h"

#include <QSettings>

namespace {

const QString groupName = QStringLiteral("Settings");

} // namespace

ModernUiSettings::ModernUiSettings(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ModernUiSettings"));
}

void ModernUiSettings::attach(QSettings* store)
{
    store->beginGroup(groupName);
    // A missing key keeps the current member value.
    m_darkMode = store->value(QStringLiteral("darkMode"), m_darkMode).toBool();
    m_menuInIconMode = store->value(QStringLiteral("menuInIconMode"), m_menuInIconMode).toBool();
    m_rememberMe = store->value(QStringLiteral("rememberMe"), m_rememberMe).toBool();
    m_serverListExpanded = store->value(QStringLiteral("serverListExpanded"), m_serverListExpanded).toBool();
    m_serverListVisibleInWideMode =
        store->value(QStringLiteral("serverListVisibleInWideMode"), m_serverListVisibleInWideMode).toBool();
    m_wideMode = store->value(QStringLiteral("wideMode"), m_wideMode).toBool();
    store->endGroup();
    m_store = store;
}

void ModernUiSettings::resetAppearance()
{
    // Members are set directly, so no change signal is emitted and nothing is written here.
    m_darkMode = true;
    m_menuInIconMode = false;
}

void ModernUiSettings::resetToDefaults()
{
    resetAppearance();
    m_rememberMe = true;
    m_serverListExpanded = false;
    m_serverListVisibleInWideMode = true;
    m_wideMode = false;
}

void ModernUiSettings::setDarkMode(bool value)
{
    change(m_darkMode, value, &ModernUiSettings::darkModeChanged);
}

void ModernUiSettings::setMenuInIconMode(bool value)
{
    change(m_menuInIconMode, value, &ModernUiSettings::menuInIconModeChanged);
}

void ModernUiSettings::setRememberMe(bool value)
{
    change(m_rememberMe, value, &ModernUiSettings::rememberMeChanged);
}

void ModernUiSettings::setServerListExpanded(bool value)
{
    change(m_serverListExpanded, value, &ModernUiSettings::serverListExpandedChanged);
}

void ModernUiSettings::setServerListVisibleInWideMode(bool value)
{
    change(m_serverListVisibleInWideMode, value, &ModernUiSettings::serverListVisibleInWideModeChanged);
}

void ModernUiSettings::setWideMode(bool value)
{
    change(m_wideMode, value, &ModernUiSettings::wideModeChanged);
}

void ModernUiSettings::change(bool& member, bool value, void (ModernUiSettings::*changed)(bool))
{
    if (member == value)
        return;
    member = value;
    // The signal goes out before the write, so a slot sees the new member value while the store
    // still holds the old one.
    emit(this->*changed)(value);
    write();
}

void ModernUiSettings::write()
{
    if (!m_store)
        return;
    m_store->beginGroup(groupName);
    // All six keys are written each time, so values set without write, as by the reset methods,
    // reach the store with the next change.
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("darkMode"), m_darkMode);
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("menuInIconMode"), m_menuInIconMode);
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("rememberMe"), m_rememberMe);
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("serverListExpanded"), m_serverListExpanded);
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("serverListVisibleInWideMode"),
                                  m_serverListVisibleInWideMode);
    QuickSettings::writeIfChanged(*m_store, QStringLiteral("wideMode"), m_wideMode);
    m_store->endGroup();
    // sync flushes to permanent storage at once instead of leaving it for QSettings to do later.
    m_store->sync();
}

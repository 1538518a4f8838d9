#pragma once

#include <QObject>

class QSettings;

// The window layout of the modern pages. Shares the general settings' store
// and writes itself there on every change once attached.
class ModernUiSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)
    Q_PROPERTY(bool menuInIconMode READ menuInIconMode WRITE setMenuInIconMode NOTIFY menuInIconModeChanged)
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY rememberMeChanged)
    Q_PROPERTY(bool serverListExpanded READ serverListExpanded WRITE setServerListExpanded NOTIFY
                   serverListExpandedChanged)
    Q_PROPERTY(bool serverListVisibleInWideMode READ serverListVisibleInWideMode WRITE
                   setServerListVisibleInWideMode NOTIFY serverListVisibleInWideModeChanged)
    Q_PROPERTY(bool wideMode READ wideMode WRITE setWideMode NOTIFY wideModeChanged)

public:
    explicit ModernUiSettings(QObject* parent = nullptr);

    // Reads the six keys from the store's "Settings" group and writes there from now on.
    void attach(QSettings* store);
    // Both put the defaults back in memory only, without signals and without writing.
    void resetAppearance();
    void resetToDefaults();

    bool darkMode() const { return m_darkMode; }
    bool menuInIconMode() const { return m_menuInIconMode; }
    bool rememberMe() const { return m_rememberMe; }
    bool serverListExpanded() const { return m_serverListExpanded; }
    bool serverListVisibleInWideMode() const { return m_serverListVisibleInWideMode; }
    bool wideMode() const { return m_wideMode; }

    void setDarkMode(bool value);
    void setMenuInIconMode(bool value);
    void setRememberMe(bool value);
    void setServerListExpanded(bool value);
    void setServerListVisibleInWideMode(bool value);
    void setWideMode(bool value);

signals:
    void darkModeChanged(bool value);
    void menuInIconModeChanged(bool value);
    void rememberMeChanged(bool value);
    void serverListExpandedChanged(bool value);
    void serverListVisibleInWideModeChanged(bool value);
    void wideModeChanged(bool value);

private:
    // Stores a changed value, announces it and writes the layout.
    void change(bool& member, bool value, void (ModernUiSettings::*changed)(bool));
    void write();

    QSettings* m_store = nullptr;
    bool m_darkMode = true;
    bool m_menuInIconMode = false;
    bool m_rememberMe = true;
    bool m_serverListExpanded = false;
    bool m_serverListVisibleInWideMode = true;
    bool m_wideMode = false;
};

#pragma once

#include "CredentialCipher.h"
#include "DnsSettings.h"
#include "LanguageSettings.h"
#include "ModernUiSettings.h"
#include "QuickSettings.h"
#include "SavedServers.h"
#include "Server.h"

#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>

// Every choice the user makes in the client, read once at start and written
// back when the user saves. Setters change the values in memory only; the
// store changes through saveGeneralSettings() and the few writers named below.
// Each stored key has one row in a table: its key, its member and its default.
class GeneralSettings : public QuickSettings
{
    Q_OBJECT
    Q_PROPERTY(bool allowAccessToLocalDevices READ allowAccessToLocalDevices WRITE
                   setAllowAccessToLocalDevices NOTIFY allowAccessToLocalDevicesChanged)
    Q_PROPERTY(bool autoReconnectionOnError READ autoReconnectionOnError WRITE setAutoReconnectionOnError
                   NOTIFY autoReconnectionOnErrorChanged)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled WRITE setAutoUpdateEnabled NOTIFY
                   autoUpdateEnabledChanged)
    Q_PROPERTY(bool connectToLastLocation READ connectToLastLocation WRITE setConnectToLastLocation NOTIFY
                   connectToLastLocationChanged)
    Q_PROPERTY(bool killswitchEnabled READ killswitchEnabled WRITE setKillswitchEnabled NOTIFY
                   killswitchEnabledChanged)
    Q_PROPERTY(bool ipv6Enabled READ ipv6Enabled WRITE setIpv6Enabled NOTIFY ipv6EnabledChanged)
    Q_PROPERTY(bool splitTunnelingEnabled READ splitTunnelingEnabled WRITE setSplitTunnelingEnabled NOTIFY
                   splitTunnelingEnabledChanged)
    Q_PROPERTY(QStringList splitTunnelingAppList READ splitTunnelingAppList WRITE setSplitTunnelingAppList
                   NOTIFY splitTunnelingAppListChanged)
    Q_PROPERTY(QStringList splitTunnelingIpList READ splitTunnelingIpList WRITE setSplitTunnelingIpList NOTIFY
                   splitTunnelingIpListChanged)
    Q_PROPERTY(bool showNotifications READ showNotifications WRITE setShowNotifications NOTIFY
                   showNotificationsChanged)
    Q_PROPERTY(
        int networkProtocol READ networkProtocol WRITE setNetworkProtocol NOTIFY networkProtocolChanged)
    Q_PROPERTY(
        int scrollBarPolicy READ scrollBarPolicy WRITE setScrollBarPolicy NOTIFY scrollBarPolicyChanged)
    Q_PROPERTY(int startMinimized READ startMinimized WRITE setStartMinimized NOTIFY startMinimizedChanged)
    Q_PROPERTY(int dnsType READ dnsType WRITE setDnsType NOTIFY dnsTypeChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(int scaleIndex READ scaleIndex WRITE setScaleIndex)
    Q_PROPERTY(QStringList scaleList READ scaleList CONSTANT)
    Q_PROPERTY(int tcpPortIndex READ tcpPortIndex WRITE setTcpPortIndex NOTIFY tcpPortIndexChanged)
    Q_PROPERTY(int udpPortIndex READ udpPortIndex WRITE setUdpPortIndex NOTIFY udpPortIndexChanged)
    Q_PROPERTY(QStringList allowedTcpPortsList READ allowedTcpPortsList CONSTANT)
    Q_PROPERTY(QStringList allowedUdpPortsList READ allowedUdpPortsList CONSTANT)
    Q_PROPERTY(QRect logWindowPosition READ logWindowPosition WRITE setLogWindowPosition NOTIFY
                   logWindowPositionChanged)
    Q_PROPERTY(bool launchAppOnStartup READ launchAppOnStartup WRITE setLaunchAppOnStartup NOTIFY
                   launchAppOnStartupChanged)
    Q_PROPERTY(QString currentServerId READ currentServerId NOTIFY currentServerIdChanged)

public:
    // What the settings need to know about the machine and the deployment.
    struct Context
    {
        bool wireGuardSupported = false;
        quint64 credentialKey = 0;
        // Where the translation files lie.
        QString translationsFolder;

        // This machine, the application folder and deployment.ini.
        static Context current();
    };

    explicit GeneralSettings(const Context& context, QObject* parent = nullptr);

    // The process's settings, created on first use.
    static GeneralSettings* instance();

    ModernUiSettings* modernUiSettings() { return &m_modernUi; }
    LanguageSettings* languageSettings() { return &m_language; }

    // Reads every key of the store, applying the read-time rules. Never writes.
    void load();

    bool allowAccessToLocalDevices() const { return m_allowAccessToLocalDevices; }
    bool autoReconnectionOnError() const { return m_autoReconnectionOnError; }
    bool autoUpdateEnabled() const { return m_autoUpdateEnabled; }
    bool connectToLastLocation() const { return m_connectToLastLocation; }
    bool killswitchEnabled() const { return m_killswitchEnabled; }
    bool ipv6Enabled() const { return m_ipv6Enabled; }
    bool splitTunnelingEnabled() const { return m_splitTunnelingEnabled; }
    QStringList splitTunnelingAppList() const { return m_splitTunnelingAppList; }
    QStringList splitTunnelingIpList() const { return m_splitTunnelingIpList; }
    bool showNotifications() const { return m_showNotifications; }
    int networkProtocol() const { return m_networkProtocol; }
    int scrollBarPolicy() const { return m_scrollBarPolicy; }
    int startMinimized() const { return m_startMinimized; }
    int dnsType() const { return m_dnsType; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    QString currentServerId() const { return m_currentServerId; }
    QStringList favorites() const { return m_savedServers.favorites(); }
    QRect logWindowPosition() const { return m_logWindowPosition; }
    bool launchAppOnStartup() const;

    // The scale in percent and its place in the scale table (3 when not there).
    uint scale() const { return m_scale; }
    int scaleIndex() const;
    static QStringList scaleList();

    int tcpPortIndex() const { return m_tcpPortIndex; }
    int udpPortIndex() const { return m_udpPortIndex; }
    QStringList allowedTcpPortsList() const;
    QStringList allowedUdpPortsList() const;
    // The server port of the chosen protocol and its text ("auto" for 0).
    quint16 port() const;
    Q_INVOKABLE QString portText() const;

    void setAllowAccessToLocalDevices(bool value);
    void setAutoReconnectionOnError(bool value);
    void setAutoUpdateEnabled(bool value);
    void setConnectToLastLocation(bool value);
    void setKillswitchEnabled(bool value);
    void setIpv6Enabled(bool value);
    void setSplitTunnelingEnabled(bool value);
    void setSplitTunnelingAppList(const QStringList& value);
    void setSplitTunnelingIpList(const QStringList& value);
    void setShowNotifications(bool value);
    void setNetworkProtocol(int value);
    void setScrollBarPolicy(int value);
    void setStartMinimized(int value);
    void setDnsType(int value);
    // Both keep the simplified text (trimmed, inner whitespace collapsed).
    void setUserName(const QString& value);
    void setPassword(const QString& value);
    void setScaleIndex(int index);
    // An index outside its table becomes 0.
    void setTcpPortIndex(int index);
    void setUdpPortIndex(int index);
    // Written to the store at once.
    void setLogWindowPosition(const QRect& value);
    void setLaunchAppOnStartup(bool value);

    // DNS: the custom addresses and the servers in force for the chosen type.
    Q_INVOKABLE bool useCustomDnsServerAddresses() const;
    Q_INVOKABLE bool useProxyDns() const;
    Q_INVOKABLE bool obtainDnsServerAddressAutomatically() const;
    Q_INVOKABLE QString customDnsServerAddress(int index) const;
    Q_INVOKABLE void setUseCustomDnsServerAddresses(const QStringList& addresses);
    DnsSettings customDnsServers() const { return m_customDnsServers; }
    DnsSettings dnsServers() const;

    Q_INVOKABLE void saveGeneralSettings();
    Q_INVOKABLE void saveCurrentServerId(const QString& serverId);
    Q_INVOKABLE bool vaildCredentials() const;

    // Start-up: the classic pages always count as set up; the set-up option asks
    // for the initial setup again.
    void setStartOptions(bool classicView, bool initialSetupRequested);
    Q_INVOKABLE bool initialSetupCompleted() const;

    // Favourites are country codes, server addresses or host names.
    Q_INVOKABLE void setFavorite(const QString& serverId, bool set)
    {
        m_savedServers.setFavorite(serverId, set);
    }
    // The stored recent servers found in servers, oldest first.
    Servers recentServers(const Servers& servers) const { return m_savedServers.recentServers(servers); }
    // Keeps the last three distinct servers, by host name.
    void saveRecentServers(const Servers& servers) { m_savedServers.saveRecentServers(servers); }

    // Writes "key=value" lines of every setting except the credentials.
    Q_INVOKABLE bool exportSettings(const QString& path);

    void resetToDefaults();
    Q_INVOKABLE void resetAll();
    Q_INVOKABLE void logout();

signals:
    void allowAccessToLocalDevicesChanged(bool value);
    void autoReconnectionOnErrorChanged(bool value);
    void autoUpdateEnabledChanged(bool value);
    void connectToLastLocationChanged(bool value);
    void killswitchEnabledChanged(bool value);
    void ipv6EnabledChanged(bool value);
    void splitTunnelingEnabledChanged(bool value);
    void splitTunnelingAppListChanged(const QStringList& value);
    void splitTunnelingIpListChanged(const QStringList& value);
    void showNotificationsChanged(bool value);
    void networkProtocolChanged(int value);
    void scrollBarPolicyChanged(int value);
    void startMinimizedChanged(int value);
    void dnsTypeChanged(int value);
    void userNameChanged(const QString& value);
    void passwordChanged(const QString& value);
    // Carries whether the new index is not 0 (a fixed port rather than "auto").
    void tcpPortIndexChanged(bool fixedPort);
    void udpPortIndexChanged(bool fixedPort);
    void logWindowPositionChanged(const QRect& value);
    void launchAppOnStartupChanged(bool value);
    void currentServerIdChanged(const QString& value);

private:
    // One key of group "Settings" that saveGeneralSettings() writes.
    struct StoredSetting
    {
        enum Reset { Restored, Kept };

        QString key;
        // The value in memory.
        std::function<QVariant()> value;
        // Takes the stored value, with the key's read-time rule; empty for a key
        // that is written but never read.
        std::function<void(const QVariant&)> read;
        // Puts the default in memory, without a signal.
        std::function<void()> setDefault;
        // Whether resetToDefaults() restores the default or keeps the value.
        Reset reset = Restored;
    };

    // A row for a member and its setter, which applies the read-time rule.
    template <typename T, typename Argument>
    StoredSetting stored(const QString& key, T& member, void (GeneralSettings::*setter)(Argument),
                         const T& defaultValue, StoredSetting::Reset reset = StoredSetting::Restored);
    QVector<StoredSetting> storedSettings();

    int defaultNetworkProtocol() const;
    void readNetworkProtocol(int value);
    void readScale(uint value);
    void readCurrentServerId(const QString& value);
    void setCurrentServerId(const QString& value);
    void applyDnsRules();
    void writeCredential(const QString& key, const QString& value);
    void setLogWindowPositionInMemory(const QRect& value);

    const bool m_wireGuardSupported;
    CredentialCipher m_cipher;
    ModernUiSettings m_modernUi;
    LanguageSettings m_language;
    bool m_classicView = false;
    bool m_initialSetupRequested = false;

    // The stored values; their defaults are in the table of storedSettings().
    bool m_allowAccessToLocalDevices = false;
    bool m_autoReconnectionOnError = false;
    bool m_autoUpdateEnabled = false;
    bool m_connectToLastLocation = false;
    bool m_killswitchEnabled = false;
    bool m_ipv6Enabled = false;
    bool m_splitTunnelingEnabled = false;
    QStringList m_splitTunnelingAppList;
    QStringList m_splitTunnelingIpList;
    bool m_showNotifications = false;
    int m_networkProtocol = 0;
    int m_scrollBarPolicy = 0;
    int m_startMinimized = 0;
    int m_dnsType = 0;
    DnsSettings m_customDnsServers;
    QString m_userName;
    QString m_password;
    QString m_currentServerId;
    QRect m_logWindowPosition;
    uint m_scale = 0;
    int m_tcpPortIndex = 0;
    int m_udpPortIndex = 0;
    SavedServers m_savedServers;
    // Made last: its rows refer to the members above.
    const QVector<StoredSetting> m_storedSettings;
};

#include "GeneralSettings.h"

#include "AddressText.h"
#include "AutoStart.h"
#include "Deployment.h"
#include "DnsType.h"
#include "Env.h"
#include "NetworkProtocol.h"
#include "PortTable.h"
#include "ProtocolSupportChecks.h"
#include "ServerLookup.h"
#include "StartMinimized.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString groupName = QStringLiteral("Settings");
const QString userNameKey = QStringLiteral("userName");
const QString passwordKey = QStringLiteral("password");
const QString favoritesKey = QStringLiteral("favorites");
const QString recentServersKey = QStringLiteral("recentServers");
const QString logWindowPositionKey = QStringLiteral("logWindowPosition");
const QVector<uint> scaleTable{80, 90, 100, 110, 120};
// The place scaleIndex reports for a scale outside the table.
const int unknownScaleIndex = 3;
const int maxRecentServers = 3;
// This brand has no default server.
const QString defaultServerId;

template <typename T> bool assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

bool isServerId(const QString& id)
{
    return isIPv4Address(id) || id.size() == 2 || isHostName(id);
}

QString exportText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.userType() == QMetaType::QRect) {
        const QRect rect = value.toRect();
        return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    return value.toString();
}

} // namespace

GeneralSettings::Context GeneralSettings::Context::current()
{
    Context context;
    context.wireGuardSupported = protocolSupport().wireGuard().isSupported();
    context.credentialKey = Deployment::current().credentialKey();
    context.translationsFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    return context;
}

GeneralSettings::GeneralSettings(const Context& context, QObject* parent)
    : QuickSettings(QStringLiteral("Orvane VPN"), parent), m_wireGuardSupported(context.wireGuardSupported),
      m_cipher(context.credentialKey), m_modernUi(this), m_language(context.translationsFolder, this)
{
    setObjectName(QStringLiteral("Settings"));
    resetToDefaults();
    m_modernUi.attach(&store());
    load();
}

GeneralSettings* GeneralSettings::instance()
{
    static GeneralSettings* settings = new GeneralSettings(Context::current());
    return settings;
}

int GeneralSettings::defaultNetworkProtocol() const
{
    return m_wireGuardSupported ? NetworkProtocol::WireGuard : NetworkProtocol::OpenVpnUdp;
}

// --- reading ---------------------------------------------------------------

void GeneralSettings::load()
{
    store().beginGroup(groupName);
    readSwitches();
    readConnection();
    readCredentials();
    readDns();
    m_language.setLanguage(store().value(QStringLiteral("language"), m_language.language()).toString());
    m_favorites = store().value(favoritesKey, m_favorites).toStringList();
    setLogWindowPositionInMemory(store().value(logWindowPositionKey, m_logWindowPosition).toRect());
    store().endGroup();
}

void GeneralSettings::readSwitches()
{
    const auto flag = [this](const char* key, bool current) {
        return store().value(QLatin1String(key), current).toBool();
    };
    setAllowAccessToLocalDevices(flag("allowAccessToLocalDevices", m_allowAccessToLocalDevices));
    setAutoReconnectionOnError(flag("autoReconnectToVpn", m_autoReconnectionOnError));
    setAutoUpdateEnabled(flag("autoUpdateEnabled", m_autoUpdateEnabled));
    setConnectToLastLocation(flag("connectToLastLocation", m_connectToLastLocation));
    setKillswitchEnabled(flag("killswitchEnabled", m_killswitchEnabled));
    setSplitTunnelingEnabled(flag("splitTunnelingEnabled", m_splitTunnelingEnabled));
    setShowNotifications(flag("showNotifications", m_showNotifications));
    // ipv6Enabled is saved but deliberately not read: every run starts with it off.
    setSplitTunnelingAppList(
        store().value(QStringLiteral("splitTunnelingAppList"), m_splitTunnelingAppList).toStringList());
    setSplitTunnelingIpList(
        store().value(QStringLiteral("splitTunnelingIpList"), m_splitTunnelingIpList).toStringList());
    setScrollBarPolicy(store().value(QStringLiteral("scrollBarPolicy"), m_scrollBarPolicy).toInt());
    setStartMinimized(store().value(QStringLiteral("startMinimized"), m_startMinimized).toInt());

    const uint scale = store().value(QStringLiteral("scale"), m_scale).toUInt();
    if (scaleTable.contains(scale))
        m_scale = scale;
}

void GeneralSettings::readConnection()
{
    int protocol = store().value(QStringLiteral("networkProtocol"), m_networkProtocol).toInt();
    if (protocol == NetworkProtocol::WireGuard && !m_wireGuardSupported)
        protocol = NetworkProtocol::OpenVpnUdp;
    setNetworkProtocol(protocol);
    setTcpPortIndex(store().value(QStringLiteral("tcpPortIndex"), m_tcpPortIndex).toInt());
    setUdpPortIndex(store().value(QStringLiteral("udpPortIndex"), m_udpPortIndex).toInt());

    const QString serverId = store().value(QStringLiteral("currentServerId"), m_currentServerId).toString();
    if (assign(m_currentServerId, isServerId(serverId) ? serverId : QString()))
        emit currentServerIdChanged(m_currentServerId);
}

void GeneralSettings::readCredentials()
{
    setUserName(m_cipher.decrypt(store().value(userNameKey).toString()));
    setPassword(m_cipher.decrypt(store().value(passwordKey).toString()));
}

void GeneralSettings::readDns()
{
    m_customDnsServers =
        DnsSettings(store()
                        .value(QStringLiteral("customDnsServerAddresses"), m_customDnsServers.servers())
                        .toStringList());
    setDnsType(store().value(QStringLiteral("dnsType"), m_dnsType).toInt());
    applyDnsRules();
}

void GeneralSettings::applyDnsRules()
{
    if (!m_customDnsServers.isValid() && m_dnsType == DnsType::UseCustomAddresses) {
        m_customDnsServers = DnsSettings();
        setDnsType(DnsType::ObtainAutomatically);
    }
    if (m_dnsType == DnsType::Proxy && !Env().hasDnsProxy())
        setDnsType(DnsType::ObtainAutomatically);
}

// --- writing ---------------------------------------------------------------

void GeneralSettings::saveGeneralSettings()
{
    QSettings& s = store();
    s.beginGroup(groupName);
    writeIfChanged(s, QStringLiteral("allowAccessToLocalDevices"), m_allowAccessToLocalDevices);
    writeIfChanged(s, QStringLiteral("autoReconnectToVpn"), m_autoReconnectionOnError);
    writeIfChanged(s, QStringLiteral("autoUpdateEnabled"), m_autoUpdateEnabled);
    writeIfChanged(s, QStringLiteral("connectToLastLocation"), m_connectToLastLocation);
    writeIfChanged(s, QStringLiteral("currentServerId"), m_currentServerId);
    writeIfChanged(s, QStringLiteral("customDnsServerAddresses"), m_customDnsServers.servers());
    writeIfChanged(s, QStringLiteral("dnsType"), m_dnsType);
    writeIfChanged(s, QStringLiteral("ipv6Enabled"), m_ipv6Enabled);
    writeIfChanged(s, QStringLiteral("killswitchEnabled"), m_killswitchEnabled);
    writeIfChanged(s, QStringLiteral("language"), m_language.language());
    writeIfChanged(s, QStringLiteral("networkProtocol"), m_networkProtocol);
    writeIfChanged(s, QStringLiteral("scale"), m_scale);
    writeIfChanged(s, QStringLiteral("scrollBarPolicy"), m_scrollBarPolicy);
    writeIfChanged(s, QStringLiteral("showNotifications"), m_showNotifications);
    writeIfChanged(s, QStringLiteral("splitTunnelingAppList"), m_splitTunnelingAppList);
    writeIfChanged(s, QStringLiteral("splitTunnelingEnabled"), m_splitTunnelingEnabled);
    writeIfChanged(s, QStringLiteral("splitTunnelingIpList"), m_splitTunnelingIpList);
    writeIfChanged(s, QStringLiteral("startMinimized"), m_startMinimized);
    writeIfChanged(s, QStringLiteral("tcpPortIndex"), m_tcpPortIndex);
    writeIfChanged(s, QStringLiteral("udpPortIndex"), m_udpPortIndex);
    writeCredential(userNameKey, m_userName);
    writeCredential(passwordKey, m_password);
    s.endGroup();
    s.sync();
}

// Empty credentials are never written: logging out keeps the stored ones. A new
// encryption differs each time, so the stored text is decrypted to compare.
void GeneralSettings::writeCredential(const QString& key, const QString& value)
{
    if (value.isEmpty() || value == m_cipher.decrypt(store().value(key).toString()))
        return;
    store().setValue(key, m_cipher.encrypt(value));
}

void GeneralSettings::saveCurrentServerId(const QString& serverId)
{
    if (assign(m_currentServerId, serverId))
        emit currentServerIdChanged(m_currentServerId);
    saveGeneralSettings();
}

void GeneralSettings::setFavorite(const QString& serverId, bool set)
{
    if (set) {
        m_favorites.append(serverId);
        m_favorites.removeDuplicates();
    } else {
        m_favorites.removeAll(serverId);
    }
    store().beginGroup(groupName);
    writeIfChanged(store(), favoritesKey, m_favorites);
    store().endGroup();
}

Servers GeneralSettings::recentServers(const Servers& servers) const
{
    const QStringList names = store().value(groupName + QLatin1Char('/') + recentServersKey).toStringList();
    Servers recent;
    for (const QString& name : names) {
        const auto found = std::find_if(servers.cbegin(), servers.cend(), [&](const Server& server) {
            return displayNameForId(servers, server.ip) == name;
        });
        if (found != servers.cend())
            recent.append(*found);
    }
    return recent;
}

void GeneralSettings::saveRecentServers(const Servers& servers)
{
    QStringList names;
    for (const Server& server : servers)
        names.append(displayNameForId(servers, server.ip));
    names.removeDuplicates();
    while (names.size() > maxRecentServers)
        names.removeFirst();

    store().beginGroup(groupName);
    writeIfChanged(store(), recentServersKey, names);
    store().endGroup();
    store().sync();
}

bool GeneralSettings::exportSettings(const QString& path)
{
    QString text;
    QSettings& s = store();
    s.beginGroup(groupName);
    const QStringList keys = s.childKeys();
    for (const QString& key : keys) {
        if (key != userNameKey && key != passwordKey)
            text += key + QLatin1Char('=') + exportText(s.value(key)) + QLatin1Char('\n');
    }
    s.endGroup();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// --- resetting -------------------------------------------------------------

void GeneralSettings::resetToDefaults()
{
    m_networkProtocol = defaultNetworkProtocol();
    m_currentServerId = defaultServerId;
    m_startMinimized = StartMinimized::Disabled;
    m_allowAccessToLocalDevices = true;
    m_autoReconnectionOnError = true;
    m_autoUpdateEnabled = true;
    m_connectToLastLocation = false;
    m_ipv6Enabled = false;
    m_killswitchEnabled = true;
    m_showNotifications = true;
    m_splitTunnelingEnabled = false;
    m_dnsType = DnsType::ObtainAutomatically;
    m_tcpPortIndex = 0;
    m_udpPortIndex = 0;
    m_userName.clear();
    m_password.clear();
    m_language.blockSignals(true);
    m_language.setLanguage(m_language.defaultLanguage());
    m_language.blockSignals(false);
    m_favorites.clear();
    m_modernUi.resetAppearance();
}

void GeneralSettings::resetAll()
{
    resetToDefaults();
    m_modernUi.resetToDefaults();
    store().clear();
    store().sync();
}

void GeneralSettings::logout()
{
    m_modernUi.setRememberMe(false);
    setUserName(QString());
    setPassword(QString());
    saveGeneralSettings();
}

// --- start-up ----------------------------------------------------------------

void GeneralSettings::setStartOptions(bool classicView, bool initialSetupRequested)
{
    m_classicView = classicView;
    m_initialSetupRequested = initialSetupRequested;
}

bool GeneralSettings::initialSetupCompleted() const
{
    if (m_classicView)
        return true;
    if (m_initialSetupRequested)
        return false;
    return !store().allKeys().isEmpty();
}

bool GeneralSettings::vaildCredentials() const
{
    return !m_userName.simplified().isEmpty() && !m_password.simplified().isEmpty();
}

// --- scale and ports -----------------------------------------------------------

int GeneralSettings::scaleIndex() const
{
    const int index = scaleTable.indexOf(m_scale);
    return index < 0 ? unknownScaleIndex : index;
}

void GeneralSettings::setScaleIndex(int index)
{
    if (index >= 0 && index < scaleTable.size())
        m_scale = scaleTable.at(index);
}

QStringList GeneralSettings::scaleList()
{
    QStringList texts;
    for (const uint scale : scaleTable)
        texts.append(QStringLiteral("%1%").arg(scale));
    return texts;
}

QStringList GeneralSettings::allowedTcpPortsList() const
{
    return PortTable::tcpPortTexts();
}

QStringList GeneralSettings::allowedUdpPortsList() const
{
    return PortTable::udpPortTexts();
}

quint16 GeneralSettings::port() const
{
    return PortTable::portFor(m_networkProtocol, uint(m_tcpPortIndex), uint(m_udpPortIndex));
}

QString GeneralSettings::portText() const
{
    return PortTable::portText(port());
}

void GeneralSettings::setTcpPortIndex(int index)
{
    if (!PortTable::isTcpIndex(uint(index)))
        index = 0;
    if (assign(m_tcpPortIndex, index))
        emit tcpPortIndexChanged(index != 0);
}

void GeneralSettings::setUdpPortIndex(int index)
{
    if (!PortTable::isUdpIndex(uint(index)))
        index = 0;
    if (assign(m_udpPortIndex, index))
        emit udpPortIndexChanged(index != 0);
}

// --- DNS ---------------------------------------------------------------------

bool GeneralSettings::useCustomDnsServerAddresses() const
{
    return m_dnsType == DnsType::UseCustomAddresses;
}

bool GeneralSettings::useProxyDns() const
{
    return m_dnsType == DnsType::Proxy;
}

bool GeneralSettings::obtainDnsServerAddressAutomatically() const
{
    return m_dnsType == DnsType::ObtainAutomatically;
}

QString GeneralSettings::customDnsServerAddress(int index) const
{
    return m_customDnsServers.servers().value(index);
}

void GeneralSettings::setUseCustomDnsServerAddresses(const QStringList& addresses)
{
    m_customDnsServers = DnsSettings(addresses);
}

DnsSettings GeneralSettings::dnsServers() const
{
    switch (m_dnsType) {
    case DnsType::UseCustomAddresses:
        return m_customDnsServers;
    case DnsType::Proxy:
        return DnsSettings({QStringLiteral("127.0.0.1")});
    default:
        return DnsSettings();
    }
}

// --- plain setters -------------------------------------------------------------

void GeneralSettings::setAllowAccessToLocalDevices(bool value)
{
    if (assign(m_allowAccessToLocalDevices, value))
        emit allowAccessToLocalDevicesChanged(value);
}

void GeneralSettings::setAutoReconnectionOnError(bool value)
{
    if (assign(m_autoReconnectionOnError, value))
        emit autoReconnectionOnErrorChanged(value);
}

void GeneralSettings::setAutoUpdateEnabled(bool value)
{
    if (assign(m_autoUpdateEnabled, value))
        emit autoUpdateEnabledChanged(value);
}

void GeneralSettings::setConnectToLastLocation(bool value)
{
    if (assign(m_connectToLastLocation, value))
        emit connectToLastLocationChanged(value);
}

void GeneralSettings::setKillswitchEnabled(bool value)
{
    if (assign(m_killswitchEnabled, value))
        emit killswitchEnabledChanged(value);
}

void GeneralSettings::setIpv6Enabled(bool value)
{
    if (assign(m_ipv6Enabled, value))
        emit ipv6EnabledChanged(value);
}

void GeneralSettings::setSplitTunnelingEnabled(bool value)
{
    if (assign(m_splitTunnelingEnabled, value))
        emit splitTunnelingEnabledChanged(value);
}

void GeneralSettings::setSplitTunnelingAppList(const QStringList& value)
{
    if (assign(m_splitTunnelingAppList, value))
        emit splitTunnelingAppListChanged(value);
}

void GeneralSettings::setSplitTunnelingIpList(const QStringList& value)
{
    if (assign(m_splitTunnelingIpList, value))
        emit splitTunnelingIpListChanged(value);
}

void GeneralSettings::setShowNotifications(bool value)
{
    if (assign(m_showNotifications, value))
        emit showNotificationsChanged(value);
}

void GeneralSettings::setNetworkProtocol(int value)
{
    if (assign(m_networkProtocol, value))
        emit networkProtocolChanged(value);
}

void GeneralSettings::setScrollBarPolicy(int value)
{
    if (assign(m_scrollBarPolicy, value))
        emit scrollBarPolicyChanged(value);
}

void GeneralSettings::setStartMinimized(int value)
{
    if (assign(m_startMinimized, value))
        emit startMinimizedChanged(value);
}

void GeneralSettings::setDnsType(int value)
{
    if (assign(m_dnsType, value))
        emit dnsTypeChanged(value);
}

void GeneralSettings::setUserName(const QString& value)
{
    if (value == m_userName)
        return;
    m_userName = value.simplified();
    emit userNameChanged(m_userName);
}

void GeneralSettings::setPassword(const QString& value)
{
    if (value == m_password)
        return;
    m_password = value.simplified();
    emit passwordChanged(m_password);
}

void GeneralSettings::setLogWindowPosition(const QRect& value)
{
    setLogWindowPositionInMemory(value);
    store().beginGroup(groupName);
    writeIfChanged(store(), logWindowPositionKey, m_logWindowPosition);
    store().endGroup();
    store().sync();
}

void GeneralSettings::setLogWindowPositionInMemory(const QRect& value)
{
    if (assign(m_logWindowPosition, value))
        emit logWindowPositionChanged(value);
}

bool GeneralSettings::launchAppOnStartup() const
{
    return AutoStart::isEnabled();
}

void GeneralSettings::setLaunchAppOnStartup(bool value)
{
    if (value == AutoStart::isEnabled())
        return;
    AutoStart::setEnabled(value);
    emit launchAppOnStartupChanged(value);
}

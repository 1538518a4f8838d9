/*
 * Keeps the user's settings in memory and moves them to and from the "Settings" group of the
 * store. storedSettings() builds one StoredSetting row per key; each row holds lambdas bound to a
 * member of this object. The constructor applies every row's default and then loads the store.
 * Loading feeds each stored value through the row's setter, so read-time rules such as the
 * protocol, scale and server-id checks apply. After the loop it corrects the DNS choice and
 * decrypts the credentials. Saving walks the same rows in the same order, then writes credentials
 * encrypted and only when they changed.
 */
#include "GeneralSettings.h"

#include "AddressText.h"
#include "AutoStart.h"
#include "Deployment.h"
#include "DnsType.h"
#include "Env.h"
#include "NetworkProtocol.h"
#include "PortTable.h"
#include "ProtocolSupportChecks.h"
#include "StartMinimized.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QSignalBlocker>

namespace {

const QString groupName = QStringLiteral("Settings");
const QString userNameKey = QStringLiteral("userName");
const QString passwordKey = QStringLiteral("password");
const QString logWindowPositionKey = QStringLiteral("logWindowPosition");
// Percent values; a stored scale must be one of these exactly.
const QVector<uint> scaleTable{80, 90, 100, 110, 120};
// The place scaleIndex reports for a scale outside the table.
const int unknownScaleIndex = 3;
// This brand has no default server.
const QString defaultServerId;

// Returns whether the member changed, so each setter emits its signal only on a real change.
template <typename T> bool assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

bool isServerId(const QString& id)
{
    // Accepts an IPv4 address, any two-character text or a host name. Anything else is read as no
    // server.
    return isIPv4Address(id) || id.size() == 2 || isHostName(id);
}

// Flattens the types the store returns into one line. For example, a string list {"a","b"} becomes
// "a,b" and QRect(10,20,300,400) becomes "10,20,300,400".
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

// m_wireGuardSupported is initialised before m_storedSettings. The networkProtocol row reads it
// through defaultNetworkProtocol() while the table is built.
GeneralSettings::GeneralSettings(const Context& context, QObject* parent)
    : QuickSettings(QStringLiteral("Orvane VPN"), parent), m_wireGuardSupported(context.wireGuardSupported),
      m_cipher(context.credentialKey), m_modernUi(this), m_language(context.translationsFolder, this),
      m_savedServers(store()), m_storedSettings(storedSettings())
{
    setObjectName(QStringLiteral("Settings"));
    // Every default, those that resetToDefaults() keeps included.
    for (const StoredSetting& setting : m_storedSettings)
        setting.setDefault();
    // Also clears credentials and favourites and resets the modern UI appearance, before anything
    // is read.
    resetToDefaults();
    m_modernUi.attach(&store());
    // Runs after the defaults are set, because load() uses each member's current value as the
    // fallback for a missing key.
    load();
}

GeneralSettings* GeneralSettings::instance()
{
    // Created on the first call with no parent and kept for the rest of the process.
    static GeneralSettings* settings = new GeneralSettings(Context::current());
    return settings;
}

int GeneralSettings::defaultNetworkProtocol() const
{
    return m_wireGuardSupported ? NetworkProtocol::WireGuard : NetworkProtocol::OpenVpnUdp;
}

// --- the table ---------------------------------------------------------------

template <typename T, typename Argument>
GeneralSettings::StoredSetting GeneralSettings::stored(const QString& key, T& member,
                                                       void (GeneralSettings::*setter)(Argument),
                                                       const T& defaultValue, StoredSetting::Reset reset)
{
    StoredSetting setting;
    setting.key = key;
    // The lambdas capture this object and its member by reference, so a row is only valid inside
    // the object that built it.
    setting.value = [&member] { return QVariant::fromValue(member); };
    // Converts the stored QVariant to T and goes through the setter, so a stored value gets the
    // same checks as a user change.
    setting.read = [this, setter](const QVariant& value) { (this->*setter)(value.value<T>()); };
    // Writes the member directly: no setter, no signal.
    setting.setDefault = [&member, defaultValue] { member = defaultValue; };
    setting.reset = reset;
    return setting;
}

// In the order saveGeneralSettings() writes them.
QVector<GeneralSettings::StoredSetting> GeneralSettings::storedSettings()
{
    using S = GeneralSettings;
    const StoredSetting::Reset kept = StoredSetting::Kept;

    // Built by hand because the store holds a string list while the member is a DnsSettings.
    StoredSetting customDns;
    customDns.key = QStringLiteral("customDnsServerAddresses");
    customDns.value = [this] { return m_customDnsServers.servers(); };
    customDns.read = [this](const QVariant& value) {
        m_customDnsServers = DnsSettings(value.toStringList());
    };
    customDns.setDefault = [this] { m_customDnsServers = DnsSettings(); };
    customDns.reset = kept;

    // Saved, but deliberately not read: every run starts with IPv6 off.
    StoredSetting ipv6 = stored(QStringLiteral("ipv6Enabled"), m_ipv6Enabled, &S::setIpv6Enabled, false);
    ipv6.read = nullptr;

    StoredSetting language;
    language.key = QStringLiteral("language");
    language.value = [this] { return m_language.language(); };
    language.read = [this](const QVariant& value) { m_language.setLanguage(value.toString()); };
    // The signal blocker keeps setDefault silent, as every row's default must be.
    language.setDefault = [this] {
        const QSignalBlocker quiet(&m_language);
        m_language.setLanguage(m_language.defaultLanguage());
    };

    // T is deduced from both the member and the default, so they must match exactly. This is why
    // the scale default is written 100u (uint) and enum defaults are cast to int.
    return {
        stored(QStringLiteral("allowAccessToLocalDevices"), m_allowAccessToLocalDevices,
               &S::setAllowAccessToLocalDevices, true),
        stored(QStringLiteral("autoReconnectToVpn"), m_autoReconnectionOnError,
               &S::setAutoReconnectionOnError, true),
        stored(QStringLiteral("autoUpdateEnabled"), m_autoUpdateEnabled, &S::setAutoUpdateEnabled, true),
        stored(QStringLiteral("connectToLastLocation"), m_connectToLastLocation, &S::setConnectToLastLocation,
               false),
        stored(QStringLiteral("currentServerId"), m_currentServerId, &S::readCurrentServerId,
               defaultServerId),
        customDns,
        stored(QStringLiteral("dnsType"), m_dnsType, &S::setDnsType, int(DnsType::ObtainAutomatically)),
        ipv6,
        stored(QStringLiteral("killswitchEnabled"), m_killswitchEnabled, &S::setKillswitchEnabled, true),
        language,
        stored(QStringLiteral("networkProtocol"), m_networkProtocol, &S::readNetworkProtocol,
               defaultNetworkProtocol()),
        stored(QStringLiteral("scale"), m_scale, &S::readScale, 100u, kept),
        stored(QStringLiteral("scrollBarPolicy"), m_scrollBarPolicy, &S::setScrollBarPolicy, 0, kept),
        stored(QStringLiteral("showNotifications"), m_showNotifications, &S::setShowNotifications, true),
        stored(QStringLiteral("splitTunnelingAppList"), m_splitTunnelingAppList, &S::setSplitTunnelingAppList,
               QStringList(), kept),
        stored(QStringLiteral("splitTunnelingEnabled"), m_splitTunnelingEnabled, &S::setSplitTunnelingEnabled,
               false),
        stored(QStringLiteral("splitTunnelingIpList"), m_splitTunnelingIpList, &S::setSplitTunnelingIpList,
               QStringList(), kept),
        stored(QStringLiteral("startMinimized"), m_startMinimized, &S::setStartMinimized,
               int(StartMinimized::Disabled)),
        stored(QStringLiteral("tcpPortIndex"), m_tcpPortIndex, &S::setTcpPortIndex, 0),
        stored(QStringLiteral("udpPortIndex"), m_udpPortIndex, &S::setUdpPortIndex, 0),
    };
}

// --- reading ---------------------------------------------------------------

void GeneralSettings::load()
{
    store().beginGroup(groupName);
    for (const StoredSetting& setting : m_storedSettings) {
        // The fallback is the in-memory value, so a missing key passes the current default through
        // the setter. That call changes nothing and emits no signal.
        if (setting.read)
            setting.read(store().value(setting.key, setting.value()));
    }
    // Runs after the loop, because both rules need dnsType and the custom addresses already read.
    applyDnsRules();
    // decrypt() gives empty text for a missing key or text made with another key, so such
    // credentials load as empty.
    setUserName(m_cipher.decrypt(store().value(userNameKey).toString()));
    setPassword(m_cipher.decrypt(store().value(passwordKey).toString()));
    // Not a table row: it is written only by setLogWindowPosition(), never by
    // saveGeneralSettings().
    setLogWindowPositionInMemory(store().value(logWindowPositionKey, m_logWindowPosition).toRect());
    store().endGroup();
    // Called after endGroup(), outside the Settings group.
    m_savedServers.load();
}

void GeneralSettings::readNetworkProtocol(int value)
{
    // For example, a stored WireGuard choice on a machine without WireGuard support loads as
    // OpenVpnUdp.
    setNetworkProtocol(value == NetworkProtocol::WireGuard && !m_wireGuardSupported
                           ? int(NetworkProtocol::OpenVpnUdp)
                           : value);
}

void GeneralSettings::readScale(uint value)
{
    // A value outside the table is ignored; m_scale keeps what it had, and no signal is sent. For
    // example, a stored 150 leaves the default 100.
    if (scaleTable.contains(value))
        m_scale = value;
}

void GeneralSettings::readCurrentServerId(const QString& value)
{
    // An id that fails isServerId loads as empty, meaning no current server.
    setCurrentServerId(isServerId(value) ? value : QString());
}

void GeneralSettings::applyDnsRules()
{
    // Custom addresses that are not valid cannot be kept in force. The list is cleared and the
    // type falls back to automatic.
    if (!m_customDnsServers.isValid() && m_dnsType == DnsType::UseCustomAddresses) {
        m_customDnsServers = DnsSettings();
        setDnsType(DnsType::ObtainAutomatically);
    }
    // The proxy choice stays only where the environment offers a DNS proxy.
    if (m_dnsType == DnsType::Proxy && !Env().hasDnsProxy())
        setDnsType(DnsType::ObtainAutomatically);
}

// --- writing ---------------------------------------------------------------

void GeneralSettings::saveGeneralSettings()
{
    QSettings& s = store();
    s.beginGroup(groupName);
    for (const StoredSetting& setting : m_storedSettings)
        writeIfChanged(s, setting.key, setting.value());
    writeCredential(userNameKey, m_userName);
    writeCredential(passwordKey, m_password);
    s.endGroup();
    // Flushes to disk at once rather than waiting for the store to do it later.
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
    // Saves every setting, not only the server id.
    setCurrentServerId(serverId);
    saveGeneralSettings();
}

void GeneralSettings::setCurrentServerId(const QString& value)
{
    // Private setter: the currentServerId property is read-only from QML.
    if (assign(m_currentServerId, value))
        emit currentServerIdChanged(m_currentServerId);
}

bool GeneralSettings::exportSettings(const QString& path)
{
    QString text;
    QSettings& s = store();
    s.beginGroup(groupName);
    // Only the direct keys of the group, so keys of other groups are not exported.
    const QStringList keys = s.childKeys();
    for (const QString& key : keys) {
        if (key != userNameKey && key != passwordKey)
            text += key + QLatin1Char('=') + exportText(s.value(key)) + QLatin1Char('\n');
    }
    s.endGroup();

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed open
    // or commit leaves any existing file unchanged and returns false.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// --- resetting -------------------------------------------------------------

void GeneralSettings::resetToDefaults()
{
    for (const StoredSetting& setting : m_storedSettings) {
        // Rows marked Kept (scale, scroll bar policy, custom DNS, split-tunnelling lists) keep
        // their values. Nothing here writes to the store.
        if (setting.reset == StoredSetting::Restored)
            setting.setDefault();
    }
    m_userName.clear();
    m_password.clear();
    m_savedServers.clearFavorites();
    m_modernUi.resetAppearance();
}

void GeneralSettings::resetAll()
{
    // Kept rows keep their in-memory values, while the store is emptied entirely.
    resetToDefaults();
    m_modernUi.resetToDefaults();
    store().clear();
    store().sync();
}

void GeneralSettings::logout()
{
    // Credentials are cleared in memory only; writeCredential() skips empty values, so the store
    // keeps the previous ones.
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
    // Order matters: the classic view wins over a requested setup. Otherwise any key in the store
    // counts as a completed setup, so a fresh, empty store gives false.
    if (m_classicView)
        return true;
    if (m_initialSetupRequested)
        return false;
    return !store().allKeys().isEmpty();
}

bool GeneralSettings::vaildCredentials() const
{
    // Whitespace-only text counts as empty.
    return !m_userName.simplified().isEmpty() && !m_password.simplified().isEmpty();
}

// --- scale and ports -----------------------------------------------------------

int GeneralSettings::scaleIndex() const
{
    // For example, m_scale 120 gives 4, and m_scale 150 gives 3.
    const int index = scaleTable.indexOf(m_scale);
    return index < 0 ? unknownScaleIndex : index;
}

void GeneralSettings::setScaleIndex(int index)
{
    // An index outside the table is ignored without a signal.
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
    // For example, an unknown index 99 becomes 0; the signal then reports false if the index was
    // not already 0.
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
    // QList::value gives an empty string for an index out of range.
    return m_customDnsServers.servers().value(index);
}

void GeneralSettings::setUseCustomDnsServerAddresses(const QStringList& addresses)
{
    // Changes neither the DNS type nor any signal; applyDnsRules() checks validity only on load.
    m_customDnsServers = DnsSettings(addresses);
}

DnsSettings GeneralSettings::dnsServers() const
{
    switch (m_dnsType) {
    case DnsType::UseCustomAddresses:
        return m_customDnsServers;
    case DnsType::Proxy:
        // Proxy mode points the adapters at the local loopback address.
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
    // The stored text is simplified, so reading it back can differ from the value passed in.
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
    // Unlike the other setters, this one writes its key to the store immediately.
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
    // Compares with the system's actual autostart state, not a member, so no value is cached here.
    if (value == AutoStart::isEnabled())
        return;
    AutoStart::setEnabled(value);
    emit launchAppOnStartupChanged(value);
}

/*
 * Runs one VPN connection at a time. A connect request raises the kill switch block and finds a
 * port: the setting, or a TCP port check. Only then does it create a protocol client through
 * m_clientFactory and start it. The client's reports come in through onVpnConnectionStateChanged
 * and applyState. Every end passes onConnectionEnded, which chooses between a prompt new attempt,
 * a counted automatic reconnection, or none; settleKillSwitch then keeps or lifts the block. Flags
 * such as m_pendingPort, m_killSwitchPending, m_userEndRequested and m_pendingReconnect carry an
 * attempt across these asynchronous steps.
 */
#include "VpnCore.h"

#include "AddressText.h"
#include "Brand.h"
#include "CountryNames.h"
#include "Deployment.h"
#include "GeneralSettings.h"
#include "MultiPing.h"
#include "NetworkApi.h"
#include "OpenVpnClient.h"
#include "PortChecker.h"
#include "PortTable.h"
#include "ProtocolName.h"
#include "ProtocolSupportChecks.h"
#include "ServerLookup.h"
#include "ServiceReply.h"
#include "SplitTunnelingRules.h"
#include "SystemLeakProbes.h"
#include "Utils.h"
#include "WireGuardAccountData.h"
#include "WireGuardClient.h"

#include <QDebug>
#include <QTime>

namespace {

// Markers passed as additionalData. A critical CantFindPorts is turned into a FastDown
// Disconnected. FastDown marks an end with no running tunnel. Only CrashExit can lead to an
// automatic reconnection.
const QString CrashExit = QStringLiteral("CrashExit");
const QString FastDown = QStringLiteral("FastDown");
const QString CantFindPorts = QStringLiteral("CantFindPorts");
// The single DNS server address handed to a client when the DNS type is Proxy.
const QString ProxyDnsAddress = QStringLiteral("127.0.0.1");

// Default for m_clientFactory: WireGuard gets its own client and every other protocol the OpenVPN
// one. The client is parented to the core.
VpnClient* makeProtocolClient(NetworkProtocol::Value protocol, QObject* parent)
{
    if (protocol == NetworkProtocol::WireGuard)
        return new WireGuardClient(parent);
    return new OpenVpnClient(parent);
}

// Unknown types give an empty string.
QString dnsTypeText(DnsType::Value type)
{
    switch (type) {
    case DnsType::ObtainAutomatically:
        return QStringLiteral("Automatically");
    case DnsType::UseCustomAddresses:
        return QStringLiteral("Custom addresses");
    case DnsType::Proxy:
        return QStringLiteral("Proxy");
    default:
        return QString();
    }
}

} // namespace

// A location whose ip is this text makes onRequestCurrentIpAddressFinished show the last valid
// address again.
const QString VpnCore::RetranslateMarker = QStringLiteral("retranslateUi");

VpnCore::VpnCore(NetworkApi* networkApi, QObject* parent)
    : VpnCore(networkApi, GeneralSettings::instance(), parent)
{
}

// The kill switch and the DNS controller share m_statusSettings. Auto-connection is armed from the
// connect-to-last-location setting. Reconnection follows the auto-reconnection setting, read once
// here and then updated by onAutoReconnectionOnErrorChanged.
VpnCore::VpnCore(NetworkApi* networkApi, GeneralSettings* settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_statusSettings(this), m_killSwitch(&m_statusSettings, this),
      m_dnsController(&m_statusSettings, this), m_dnsProxyController(this), m_currentLocation(this),
      m_networkApi(networkApi), m_ipRequestTimer(this),
      m_autoConnectPending(settings->connectToLastLocation()),
      m_autoReconnect(settings->autoReconnectionOnError()), m_vpnConnectionInfo(settings, this),
      m_leakSelfTest(new LeakSelfTest(
          new SystemLeakProbes(networkApi, &m_killSwitch, Deployment::current().resolverIdentityName(), this),
          this)),
      m_reconnectTimer(this), m_disconnectTimer(this), m_clientFactory(makeProtocolClient),
      m_classicView(!Brand::modernBuild)
{
    setObjectName(QStringLiteral("VpnCore"));
    qRegisterMetaType<ConnectionState::Id>();
    // Starts from no VPN DNS, empty connection info and no location shown, whatever an earlier run
    // left.
    m_dnsController.clearVpnDns();
    m_vpnConnectionInfo.resetInfo();
    resetCurrentLocation();
    m_ipRequestTimer.setSingleShot(true);
    connect(&m_ipRequestTimer, &QTimer::timeout, this, &VpnCore::onRequestCurrentIpAddressTimerEvent);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &VpnCore::onReconnectTimerEvent);
    m_disconnectTimer.setSingleShot(true);
    // The timer only runs while the state is Disconnecting; see applyState.
    m_disconnectTimer.setInterval(DisconnectTimeoutMs);
    connect(&m_disconnectTimer, &QTimer::timeout, this, &VpnCore::onDisconnectTimeout);
    m_currentIpInfoText = tr("Updating...");

    connect(m_settings, &GeneralSettings::autoReconnectionOnErrorChanged, this,
            &VpnCore::onAutoReconnectionOnErrorChanged);
    connect(m_settings, &GeneralSettings::splitTunnelingEnabledChanged, this,
            &VpnCore::onSplitTunnelingChanged);
    connect(m_settings, &GeneralSettings::splitTunnelingIpListChanged, this,
            &VpnCore::onSplitTunnelingChanged);
    connect(m_networkApi, &NetworkApi::requestCurrentIpAddressFinished, this,
            &VpnCore::onRequestCurrentIpAddressFinished);
    connect(m_networkApi, &NetworkApi::requestServerListFinished, this,
            &VpnCore::onRequestServerListFinished);
    connect(m_networkApi, &NetworkApi::apiRequestWireGuardAccountFinished, this,
            &VpnCore::onApiRequestWireGuardAccountFinished);
    connect(&m_killSwitch, &KillSwitchController::killSwitchFinished, this, &VpnCore::onKillSwitchFinished);
    // A block lifted from outside (restoring the network) blocks nothing any more.
    connect(&m_killSwitch, &KillSwitchController::stateChanged, this, [this](bool enabled) {
        if (!enabled)
            setInternetBlock(QString());
    });
    connect(&m_dnsProxyController, &DnsProxyController::startFailed, this, &VpnCore::onDnsProxyFailed);
}

// Quitting is an end the user asked for: the block goes with the program.
VpnCore::~VpnCore()
{
    // A live connection is ended first, so its end is handled before the block is lifted and the
    // client deleted.
    if (m_state != ConnectionState::Disconnected)
        disconnectFromVpn();
    m_killSwitch.disableIfEnabled();
    replaceClient(nullptr);
}

QString VpnCore::dnsTypeString() const
{
    return dnsTypeText(currentParameters().dnsType);
}

QString VpnCore::protocolString() const
{
    return protocolName(currentParameters().protocol);
}

void VpnCore::resetProtectionState()
{
    // Re-reads the DNS and kill switch status, then marks both as not activated in the shared
    // status settings.
    m_dnsController.checkStatus();
    m_killSwitch.checkStatus();
    m_statusSettings.setDnsActivated(false);
    m_statusSettings.setKillswitchActivated(false);
}

Server VpnCore::currentServer() const
{
    return findByIp(m_servers, m_vpnConnectionInfo.selectedServerIp());
}

bool VpnCore::isBusy() const
{
    // Error, Disconnecting and Disconnected count as not busy.
    return m_state == ConnectionState::Preparing || m_state == ConnectionState::Connecting ||
           m_state == ConnectionState::Connected || m_state == ConnectionState::Reconnecting;
}

// --- connecting ----------------------------------------------------------------

void VpnCore::connectToVpn()
{
    startAttempt();
}

// The block goes up first, before any port check or tunnel program: from the
// connect request on, nothing may leave outside the tunnel. A block already in
// place (a reconnection, a server change) is replaced without a gap.
bool VpnCore::startAttempt()
{
    // A scheduled reconnection that has not fired yet would otherwise start a second attempt.
    m_reconnectTimer.stop();
    // Without connection data nothing changes and the caller gets false; onReconnectTimerEvent
    // relies on that.
    if (!m_vpnConnectionInfo.checkConnectionData())
        return false;

    const bool protection = killSwitchWanted();
    const QString serverIp = m_vpnConnectionInfo.selectedServerIp();
    logInfo(
        QStringLiteral("Connect to VPN, server '%1:%2 - %3', reconnection on error: '%4', protection: '%5'")
            .arg(serverIp, m_settings->portText(), protocolName(protocolSetting()),
                 Utils::boolText(m_autoReconnect), Utils::boolText(protection)));
    m_dnsController.loadUserDns();
    deletePortChecker();
    // Per-attempt flags start clean, so a user end, a DNS fallback or a port from an earlier
    // attempt does not carry over.
    m_userEndRequested = false;
    m_dnsProxyFallback = false;
    m_pendingPort = 0;
    m_killSwitchPending = protection;
    // The ranges stay fixed for the whole attempt; onSplitTunnelingChanged compares new ones
    // against them.
    m_excludedRanges = splitTunnelingRanges(serverIp);
    setInternetBlock(QString());
    if (protection) {
        // A fresh attempt may raise a kill switch event again.
        m_killSwitchEventRaised = false;
        m_statusSettings.setKillswitchActivated(true);
        m_killSwitch.activate(QString(), serverIp, m_settings->allowAccessToLocalDevices(), m_excludedRanges);
    }

    const ushort port = m_settings->port();
    // Example: with port 443 set and protection on, the core enters Preparing and waits for
    // onKillSwitchFinished. Without protection the tunnel starts at once. With port 0 and OpenVPN
    // over TCP, a port check looks for a port.
    if (port != 0) {
        m_pendingPort = port;
        if (m_killSwitchPending)
            onVpnConnectionStateChanged(ConnectionState::Preparing, QString(), false, QString());
        else
            startTunnelWhenReady();
    } else if (protocolSetting() == NetworkProtocol::OpenVpnTcp) {
        startPortCheck();
    }
    return true;
}

void VpnCore::startPortCheck()
{
    QList<ushort> ports;
    for (quint16 port : PortTable::tcpPorts()) {
        // Zero entries in the table are left out.
        if (port != 0)
            ports.append(port);
    }
    m_portChecker =
        new PortChecker(m_vpnConnectionInfo.selectedServerIp(), ports, PortCheckTimeoutSeconds, this);
    connect(m_portChecker, &PortChecker::portIsAvailable, this, &VpnCore::onPortIsAvailable);
    connect(m_portChecker, &PortChecker::timeout, this, &VpnCore::onPortCheckerTimeout);
    m_portChecker->check(true);
    // Preparing is entered only after the checker has started.
    onVpnConnectionStateChanged(ConnectionState::Preparing, QString(), false, QString());
}

void VpnCore::deletePortChecker()
{
    if (!m_portChecker)
        return;
    // The checker is cut off before deleteLater, so a report it has already queued reaches
    // nothing.
    m_portChecker->disconnect(this);
    m_portChecker->deleteLater();
    m_portChecker = nullptr;
}

void VpnCore::onPortIsAvailable(ushort port)
{
    // If the block is still being set up, startTunnelWhenReady keeps the port, and
    // onKillSwitchFinished starts the tunnel later.
    deletePortChecker();
    m_pendingPort = port;
    startTunnelWhenReady();
}

void VpnCore::onPortCheckerTimeout()
{
    deletePortChecker();
    // The block's own result no longer matters. The CantFindPorts error ends the attempt through
    // onConnectionEnded.
    m_killSwitchPending = false;
    onVpnConnectionStateChanged(ConnectionState::Error, CantFindPorts, true,
                                tr("There are no ports for this connection"));
}

void VpnCore::onKillSwitchFinished(bool ok)
{
    // Reports outside an attempt, or while the kill switch is not settled, are ignored.
    if (!m_killSwitchPending || !m_killSwitch.isSettled())
        return;
    m_killSwitchPending = false;
    if (!ok) {
        // A port check still running is stopped, so it cannot start a tunnel without the block.
        deletePortChecker();
        m_pendingPort = 0;
        const QString text = tr("The kill switch could not be enabled");
        onVpnConnectionStateChanged(ConnectionState::Error, text, false, text);
        return;
    }
    startTunnelWhenReady();
}

// The tunnel program starts once its port is known and the block is in place.
void VpnCore::startTunnelWhenReady()
{
    // Both the port and the block must be ready. Whichever finishes last calls this and starts the
    // tunnel.
    if (m_killSwitchPending || m_pendingPort == 0)
        return;
    const ushort port = m_pendingPort;
    // Cleared first, so a second call cannot start another client with the same port.
    m_pendingPort = 0;
    connectWithPort(port);
}

bool VpnCore::connectWithPort(ushort port)
{
    const NetworkProtocol::Value protocol = protocolSetting();
    // The DNS controller takes part for OpenVPN, and for WireGuard only with the DNS proxy.
    m_dnsController.setEnabled(protocol != NetworkProtocol::WireGuard || dnsTypeSetting() == DnsType::Proxy);

    VpnClient* client = m_clientFactory(protocol, this);
    // The connections are made before the client becomes m_client. replaceClient later cuts
    // exactly these three receivers.
    connect(
        client, &VpnClient::connectionStateChanged, this,
        QOverload<ConnectionState::Id, QString, bool, QString>::of(&VpnCore::onVpnConnectionStateChanged));
    connect(client, &VpnClient::byteCountChanged, &m_vpnConnectionInfo,
            &VpnConnectionInfo::onByteCountChanged);
    connect(client, &VpnClient::assignedInternalIp, &m_vpnConnectionInfo,
            &VpnConnectionInfo::onAssignedInternalIp);
    connect(client, &VpnClient::dnsServerAddressesPushed, &m_dnsController,
            &DnsController::onDnsServerAddressesPushed);
    replaceClient(client);
    // Marks the client as this attempt's, for stopStartingClient; onConnectionEnded clears the
    // mark.
    m_clientOfAttempt = true;

    m_client->setParameters(parametersFor(port));
    // Emitted after setParameters, because both strings come from the client's parameters.
    emit dnsTypeStringChanged(dnsTypeString());
    emit protocolStringChanged(protocolString());
    return m_client->connectToServer();
}

// The previous client goes at once: its destructor ends its tunnel program before
// the next one starts. Its last reports are not wanted any more.
void VpnCore::replaceClient(VpnClient* client)
{
    // The old client's signals to all three receivers are cut before deletion, so nothing it emits
    // while being destroyed reaches them.
    if (m_client) {
        m_client->disconnect(this);
        m_client->disconnect(&m_vpnConnectionInfo);
        m_client->disconnect(&m_dnsController);
        delete m_client;
    }
    m_client = client;
}

ConnectionParameters VpnCore::parametersFor(ushort port) const
{
    ConnectionParameters parameters;
    parameters.dnsType = dnsTypeSetting();
    parameters.protocol = protocolSetting();
    parameters.password = m_settings->password();
    parameters.serverAddress = m_vpnConnectionInfo.selectedServerIp();
    parameters.userName = m_settings->userName();
    parameters.autoReconnectionOnError = m_autoReconnect;
    parameters.ipv6Enabled = m_settings->ipv6Enabled();
    parameters.allowAccessToLocalDevices = m_settings->allowAccessToLocalDevices();
    parameters.port = port;
    // An attempt whose entries were all refused connects without split tunnelling.
    parameters.splitTunnelingEnabled = !m_excludedRanges.isEmpty();
    parameters.splitTunnelingRanges = m_excludedRanges;
    // Custom uses the user's servers and Proxy the local proxy address. Other types keep the
    // default DNS settings.
    if (parameters.dnsType == DnsType::UseCustomAddresses)
        parameters.dnsSettings = m_settings->customDnsServers();
    else if (parameters.dnsType == DnsType::Proxy)
        parameters.dnsSettings = DnsSettings({ProxyDnsAddress});
    return parameters;
}

ConnectionParameters VpnCore::currentParameters() const
{
    // With no client the defaults are reported, for example before the first connection.
    return m_client ? m_client->parameters() : ConnectionParameters();
}

NetworkProtocol::Value VpnCore::protocolSetting() const
{
    return NetworkProtocol::Value(m_settings->networkProtocol());
}

DnsType::Value VpnCore::dnsTypeSetting() const
{
    return DnsType::Value(m_settings->dnsType());
}

// The WireGuard tunnel does without the kill switch tool.
bool VpnCore::killSwitchWanted() const
{
    return m_settings->killswitchEnabled() && protocolSetting() != NetworkProtocol::WireGuard;
}

// The entries that may go around the tunnel to this server; nothing when split
// tunnelling is off. An entry that would take the server or the tunnel's own
// network out of the tunnel stays inside, with a warning.
QList<Ipv4Range> VpnCore::splitTunnelingRanges(const QString& serverIp) const
{
    if (!m_settings->splitTunnelingEnabled())
        return {};
    // The protected addresses are the default VPN DNS servers, this server and the WireGuard
    // account address. SplitTunnelingRules refuses entries that would take them out of the tunnel.
    const QList<quint32> tunnelAddresses =
        SplitTunnelingRules::addressesOf(ConnectionParameters().vpnDnsSettings.servers() +
                                         QStringList{serverIp, wireGuardAccountData().address});
    QStringList refused;
    const QList<Ipv4Range> ranges =
        SplitTunnelingRules::excludedRanges(m_settings->splitTunnelingIpList(), tunnelAddresses, &refused);
    if (!refused.isEmpty())
        logWarning(QStringLiteral("Split tunnelling entries kept inside the tunnel: %1")
                       .arg(refused.join(QStringLiteral(", "))));
    return ranges;
}

// A connection takes the list when it starts: a change reaches the tunnel by
// reconnecting.
void VpnCore::onSplitTunnelingChanged()
{
    // Example: switching split tunnelling on with an empty list gives no ranges, which equals the
    // current none, so there is no reconnection.
    if (m_state == ConnectionState::Disconnected ||
        splitTunnelingRanges(m_vpnConnectionInfo.selectedServerIp()) == m_excludedRanges)
        return;
    logInfo(QStringLiteral("Split tunnelling changed, reconnecting"));
    reconnectWithNewSettings();
}

// Reconnects once this connection is down.
void VpnCore::reconnectWithNewSettings()
{
    // onConnectionEnded consumes the flag. A disconnection already under way reaches it without a
    // new stop.
    m_pendingReconnect = true;
    if (m_state != ConnectionState::Disconnecting)
        stopAttempt();
}

// --- disconnecting -------------------------------------------------------------

void VpnCore::disconnectFromVpn()
{
    // Set before anything ends, so onConnectionEnded neither reconnects nor keeps the block.
    m_userEndRequested = true;
    m_pendingReconnect = false;
    m_reconnectTimer.stop();
    if (m_state == ConnectionState::Disconnected) {
        // Nothing is up: an attempt on its way is called off and a kept block lifted.
        stopStartingClient();
        // No end will be reported to consume the flag, so it is reset here and the block is lifted
        // directly.
        m_userEndRequested = false;
        m_killSwitch.disableIfEnabled();
        return;
    }
    stopAttempt();
}

void VpnCore::stopAttempt()
{
    if (m_state == ConnectionState::Preparing || m_state == ConnectionState::Reconnecting) {
        // No tunnel program runs yet: the port check, the block's set-up or the
        // wait before a reconnection ends here.
        deletePortChecker();
        m_killSwitchPending = false;
        m_pendingPort = 0;
        stopStartingClient();
        // A critical FastDown takes the short path through onConnectionEnded.
        onVpnConnectionStateChanged(ConnectionState::Disconnected, FastDown, true, QString());
        return;
    }
    logInfo(QStringLiteral("Disconnect from VPN"));
    // The client reports Disconnecting and later Disconnected. The disconnect timer covers a
    // report that never comes.
    if (m_client)
        m_client->disconnectFromServer();
}

// A client of this attempt that has not reported yet (the stealth wrapper is still
// starting) would go on to start its tunnel program: it stops here.
void VpnCore::stopStartingClient()
{
    // Only a client of this attempt that still reports Disconnected is told to stop.
    if (m_client && m_clientOfAttempt && m_client->state() == ConnectionState::Disconnected)
        m_client->disconnectFromServer();
}

void VpnCore::disableKillSwitch()
{
    // Closing an old kill switch event must not lift the block of a new connection.
    if (!isIdle()) {
        logInfo(QStringLiteral("A connection is in progress, the kill switch stays"));
        return;
    }
    m_killSwitch.disableIfEnabled();
    setInternetBlock(QString());
}

void VpnCore::setInternetBlock(const QString& reason)
{
    // Clearing an empty reason changes nothing and sends no signal.
    if (reason.isEmpty() && m_internetBlockReason.isEmpty())
        return;
    m_internetBlockReason = reason;
    m_internetBlockTime =
        reason.isEmpty() ? QString() : QTime::currentTime().toString(QStringLiteral("hh:mm"));
    const Server server = currentServer();
    // A known server shows as "name (ip)", and an address missing from the list shows as the
    // selected IP alone. An empty reason clears the reason, time and server texts.
    m_internetBlockServer = reason.isEmpty()   ? QString()
                            : server.isEmpty() ? m_vpnConnectionInfo.selectedServerIp()
                                               : QStringLiteral("%1 (%2)").arg(server.name, server.ip);
    emit internetBlockChanged();
}

// --- the state machine ---------------------------------------------------------

void VpnCore::onVpnConnectionStateChanged(ConnectionState::Id connectionStateId, QString additionalData,
                                          bool critical)
{
    // Three-argument form, for reports that carry no error description.
    onVpnConnectionStateChanged(connectionStateId, additionalData, critical, QString());
}

void VpnCore::onVpnConnectionStateChanged(ConnectionState::Id connectionStateId, QString additionalData,
                                          bool critical, QString errorDescription)
{
    // A repeated state is only logged; applyState and the signal are skipped.
    if (connectionStateId == m_state) {
        logInfo(QStringLiteral("Already in '%1' state").arg(ConnectionState::name(m_state, true)));
        return;
    }
    // A client reports Reconnecting after every end it did not ask for; the core
    // takes it over only when it has an attempt scheduled, so that it never waits
    // in Reconnecting for nothing.
    if (connectionStateId == ConnectionState::Reconnecting && !m_reconnectTimer.isActive()) {
        logInfo(QStringLiteral("No reconnection scheduled, staying in %1")
                    .arg(ConnectionState::name(m_state, true)));
        return;
    }
    applyState(connectionStateId, additionalData, critical, errorDescription);
    // m_state is emitted, not the reported id. onConnectionEnded has already turned an Error into
    // Disconnected, so listeners see Disconnected.
    emit connectionStateChanged(m_state);
}

void VpnCore::applyState(ConnectionState::Id state, const QString& additionalData, bool critical,
                         const QString& errorDescription)
{
    // Set first, so the handlers below already see the new state.
    m_state = state;
    // Every other state stops the timer, so onDisconnectTimeout fires only after
    // DisconnectTimeoutMs spent in Disconnecting.
    if (state == ConnectionState::Disconnecting)
        m_disconnectTimer.start();
    else
        m_disconnectTimer.stop();
    if (!errorDescription.isEmpty()) {
        logCritical(QStringLiteral("State set to %1%2")
                        .arg(ConnectionState::name(m_state, true),
                             QStringLiteral(", error text: '%1'").arg(additionalData)));
    } else {
        logInfo(banner(ConnectionState::name(m_state)));
    }

    const QString text = ConnectionState::displayText(m_state);
    switch (state) {
    case ConnectionState::Disconnected:
        setCurrentIpInfoText(text);
        m_dnsProxyController.stop();
        onConnectionEnded(additionalData, critical);
        break;
    case ConnectionState::Preparing:
        setCurrentIpInfoText(text);
        break;
    case ConnectionState::Connecting:
    case ConnectionState::Disconnecting:
        setCurrentIpInfoText(text);
        resetCurrentLocation();
        break;
    case ConnectionState::Connected:
        setCurrentIpInfoText(text);
        onConnected();
        break;
    case ConnectionState::Reconnecting:
        // Reconnecting keeps the text of the state before it.
        break;
    case ConnectionState::Error:
        setCurrentIpInfoText(text);
        onConnectionEnded(additionalData, critical);
        // Set after onConnectionEnded has reset the connection info.
        m_vpnConnectionInfo.setErrorText(errorDescription);
        break;
    default:
        setCurrentIpInfoText(text);
        onConnectionEnded(QString(), false);
        break;
    }
}

// The block is already in place since the connect request.
void VpnCore::onConnected()
{
    // A connection that comes up resets the automatic reconnection count.
    m_reconnectAttempts = 0;
    m_vpnConnected = true;
    resetCurrentLocation();
    emit currentLocationChanged(&m_currentLocation);
    emit vpnConnectedChanged(true);
    m_vpnConnectionInfo.setOnline(true);
    m_dnsController.switchToVpn(m_vpnConnectionInfo, currentParameters().dnsType);
    // The address is asked for after IpRequestDelayMs, once traffic goes through the tunnel.
    m_ipRequestTimer.start(IpRequestDelayMs);
    m_leakSelfTest->start(leakExpectation());
}

void VpnCore::checkForLeaks()
{
    // Only a live connection is checked.
    if (m_state == ConnectionState::Connected)
        m_leakSelfTest->start(leakExpectation());
}

// The DNS proxy forwards to servers of its own choice: through it, any resolver
// but the user's own will do.
LeakSelfTest::Expectation VpnCore::leakExpectation() const
{
    LeakSelfTest::Expectation expectation;
    // The real address was taken while disconnected, in onRequestCurrentIpAddressFinished.
    expectation.realAddress = m_realLocation.ip;
    const DnsType::Value dnsType = currentParameters().dnsType;
    if (dnsType == DnsType::UseCustomAddresses)
        expectation.resolvers = m_settings->customDnsServers().servers();
    else if (dnsType == DnsType::Proxy)
        expectation.userResolvers = m_dnsController.userDnsServers();
    else if (currentParameters().protocol == NetworkProtocol::WireGuard)
        // The WireGuard tunnel sets the VPN's servers itself; no server pushes them.
        expectation.resolvers = currentParameters().vpnDnsSettings.servers();
    else
        expectation.resolvers = m_dnsController.vpnDns().servers();
    expectation.ipv6Off = !m_settings->ipv6Enabled();
    expectation.killSwitchOn = m_killSwitch.isEnabled();
    return expectation;
}

void VpnCore::onConnectionEnded(const QString& additionalData, bool critical)
{
    m_vpnConnectionInfo.setOnline(false);
    // Restated as a FastDown Disconnected through the state machine. m_state is Error here, so
    // this is not a repeated state.
    if (critical && additionalData == CantFindPorts) {
        onVpnConnectionStateChanged(ConnectionState::Disconnected, FastDown, true, QString());
        return;
    }
    const bool fastDown = critical && additionalData == FastDown;

    m_vpnConnected = false;
    m_leakSelfTest->stop();
    // A critical end with any text other than CrashExit reads "failed". A crash exit or a
    // non-critical end reads "ended unexpectedly". settleKillSwitch shows this text as the block
    // reason.
    m_lastEndReason = critical && !additionalData.isEmpty() && additionalData != CrashExit
                          ? tr("the connection failed")
                          : tr("the connection ended unexpectedly");
    m_clientOfAttempt = false;
    m_dnsProxyFallback = false;
    m_dnsController.clearVpnDns();
    m_vpnConnectionInfo.resetInfo();
    resetCurrentLocation();
    emit vpnConnectedChanged(false);
    m_vpnConnectionInfo.emitTrafficSignals();
    // Set directly, without a signal; onVpnConnectionStateChanged emits it afterwards.
    m_state = ConnectionState::Disconnected;

    // Fast-down ends skip the reconnection count, the switch back to the user's DNS and the new IP
    // request. Only a pending reconnection follows.
    if (fastDown) {
        onRequestCurrentIpAddressFinished(m_realLocation);
        if (m_pendingReconnect) {
            m_pendingReconnect = false;
            scheduleReconnect();
        }
        settleKillSwitch();
        return;
    }

    bool reconnecting = false;
    // A user who asked for the end gets no reconnection, whatever the program's exit code.
    if (additionalData == CrashExit && !m_userEndRequested) {
        if (critical) {
            if (m_autoReconnect)
                logCritical(QStringLiteral("Critical error, reconnection is not allowed now!"));
        } else if (m_autoReconnect) {
            // Example: three non-critical crash exits in a row give counts 1, 2 and 3 and three
            // reconnections. The fourth reaches 4, gets no reconnection, sets the end reason and
            // resets the count. onConnected also resets it on any success.
            ++m_reconnectAttempts;
            if (m_reconnectAttempts >= 4) {
                logCritical(QStringLiteral("Can't reconnect after 3 attempts..."));
                m_lastEndReason = tr("the VPN program stopped four times in a row");
                m_reconnectAttempts = 0;
            } else {
                logInfo(QStringLiteral("Going to reconnection...%1").arg(m_reconnectAttempts));
                reconnecting = true;
                m_vpnConnectionInfo.setErrorText(tr("Auto reconnection"));
            }
        }
    }

    logInfo(QStringLiteral("VPN connection is OFF"));
    m_statusSettings.setDnsActivated(false);
    m_dnsController.switchToUser();
    // Shows the real address kept from before the connection.
    onRequestCurrentIpAddressFinished(m_realLocation);

    // A pending reconnection wins over the counted one. Both use the reconnection timer, and a
    // running timer makes settleKillSwitch keep the block.
    if (m_pendingReconnect) {
        m_pendingReconnect = false;
        scheduleReconnect();
    } else if (reconnecting) {
        scheduleReconnect();
    } else {
        m_ipRequestTimer.start(IpRequestDelayMs);
    }
    // Runs after the timer has started, so it sees the coming reconnection.
    settleKillSwitch();
}

void VpnCore::scheduleReconnect()
{
    m_reconnectTimer.start(m_reconnectDelay);
}

// A scheduled attempt that cannot start (the account is gone, no server) must not
// leave the core in Reconnecting.
void VpnCore::onReconnectTimerEvent()
{
    if (startAttempt())
        return;
    // From Reconnecting, the failed start ends as a FastDown Disconnected. Otherwise the state is
    // already Disconnected, and only the block has to be settled.
    if (m_state == ConnectionState::Reconnecting)
        onVpnConnectionStateChanged(ConnectionState::Disconnected, FastDown, true, QString());
    else
        settleKillSwitch();
}

// The end of a tunnel program that the runner service no longer knows (it was
// restarted, or is away) is never reported: the connection ends without it, and
// the client goes, taking down whatever it still runs.
void VpnCore::onDisconnectTimeout()
{
    logWarning(QStringLiteral("No end of the VPN program reported, ending the connection"));
    // Deleting the client first cuts its signals, so no late report can follow. The empty
    // additionalData gives no reconnection.
    replaceClient(nullptr);
    onVpnConnectionStateChanged(ConnectionState::Disconnected, QString(), false, QString());
}

// After an end: a block stays for the attempt that follows, goes when the user
// asked for the end, and otherwise stays with the user told that the Internet is
// blocked until they lift it.
void VpnCore::settleKillSwitch()
{
    // While a reconnection is coming, nothing is settled and m_userEndRequested is kept.
    if (m_reconnectTimer.isActive())
        return;
    const bool userEnd = m_userEndRequested;
    m_userEndRequested = false;
    if (userEnd) {
        m_killSwitch.disableIfEnabled();
        return;
    }
    // Only one event per attempt: startAttempt clears m_killSwitchEventRaised when it raises the
    // block.
    if (!m_killSwitch.isEnabled() || m_killSwitchEventRaised)
        return;
    m_killSwitchEventRaised = true;
    logWarning(banner(QStringLiteral("Kill switch event!")));
    setInternetBlock(m_lastEndReason);
    emit killSwitchEventActivated();
}

// --- DNS proxy -------------------------------------------------------------------

void VpnCore::onServiceControllerProcessOutput(QString message)
{
    // Helper output matters only for Proxy DNS that has not fallen back.
    if (currentParameters().dnsType != DnsType::Proxy || m_dnsProxyFallback)
        return;
    const ServiceReply reply = ServiceReply::parse(message);
    // Only the end of the "dns" helper run is looked at.
    if (reply.kind != ServiceReply::Kind::Finished || reply.name != QLatin1String("dns"))
        return;
    if (m_vpnConnected) {
        // A helper run that failed has not started the proxy.
        if (reply.code != 0)
            onDnsProxyFailed();
        else
            m_dnsProxyController.check();
    } else if (m_state == ConnectionState::Disconnected) {
        // A helper run that finishes after the end stops the proxy again.
        m_dnsProxyController.stop();
    }
}

// Adapters pointed at a proxy that is not there resolve nothing: the connection
// goes on with the tunnel's own DNS server.
void VpnCore::onDnsProxyFailed()
{
    if (!m_vpnConnected || m_dnsProxyFallback)
        return;
    // The fallback happens once per connection; onConnectionEnded and startAttempt reset the flag.
    m_dnsProxyFallback = true;
    const DnsSettings tunnelDns = currentParameters().vpnDnsSettings;
    logWarning(
        QStringLiteral("The DNS proxy did not start, using the VPN's DNS server %1").arg(tunnelDns.text()));
    m_dnsProxyController.stop();
    m_dnsController.replaceProxyWith(tunnelDns);
}

// --- server choice ---------------------------------------------------------------

void VpnCore::setVpnServerIp(QString ip, QString locationText, QString country)
{
    logInfo(QStringLiteral("Set %1").arg(::locationText(locationText, ip, true)));
    // A ping result that arrives later finds no search country and chooses nothing.
    m_searchCountry.clear();
    m_vpnConnectionInfo.setSelectedServerIp(ip);
    // The saved id is the country's when one is given, and the IP's otherwise.
    m_settings->saveCurrentServerId(displayNameForId(m_servers, country.isEmpty() ? ip : country));

    // In the classic view a pending auto-connection starts here. The exception is WireGuard
    // supported and chosen without a complete account: the account is requested at most
    // MaxWireGuardAccountRequests times, and onApiRequestWireGuardAccountFinished resumes. The
    // other view waits for onUserLogged.
    if (m_autoConnectPending) {
        if (protocolSupport().wireGuard().isSupported() && protocolSetting() == NetworkProtocol::WireGuard &&
            !wireGuardAccountData().isComplete() && m_classicView) {
            logInfo(QStringLiteral("Auto connection enabled, but account data is not ready yet"));
            if (m_wireGuardAccountRequests < MaxWireGuardAccountRequests) {
                ++m_wireGuardAccountRequests;
                m_networkApi->requestWireGuardAccount(m_settings->userName(), m_settings->password());
            }
        } else if (m_classicView) {
            startAutoConnection();
        }
    } else if (m_state != ConnectionState::Disconnected) {
        // Another server while connected.
        reconnectWithNewSettings();
    }
}

void VpnCore::setSearchModeForCountry(QString contryCode)
{
    // An empty code leaves the selection as it is.
    if (contryCode.isEmpty())
        return;
    // The choice stays empty until a server is picked below.
    m_vpnConnectionInfo.setSelectedServerIp(QString());
    m_searchCountry = contryCode;
    logInfo(QStringLiteral("Set search mode for country: '%1'").arg(countryNameForCode(contryCode)));

    const Servers candidates = serversOfCountry(m_servers, contryCode);
    // A single server is chosen without a ping.
    if (candidates.size() == 1) {
        const Server& server = candidates.first();
        logInfo(QStringLiteral("Only one server available, %1")
                    .arg(locationText(server.shortDescription(), server.ip, true)));
        setVpnServerIp(server.ip, server.shortDescription(), server.countryCode);
        return;
    }
    const QStringList addresses = ipList(candidates);
    if (addresses.isEmpty()) {
        logWarning(QStringLiteral("Something wrong.."));
        return;
    }
    // Deleted in onLastPingRequestFinished through sender().
    auto* ping = new MultiPing(this);
    connect(ping, &MultiPing::lastRequestFinished, this, &VpnCore::onLastPingRequestFinished);
    ping->sendRequest(addresses);
}

// The entries come in the order the servers answered: the first server of the
// searched country wins. A search the user has moved on from chooses nothing.
void VpnCore::onLastPingRequestFinished(QStringList data)
{
    if (QObject* ping = sender())
        ping->deleteLater();
    if (m_searchCountry.isEmpty())
        return;
    const Servers candidates = serversOfCountry(m_servers, m_searchCountry);
    for (const QString& entry : qAsConst(data)) {
        // The text before the first colon is taken as the server address. Entries for servers
        // outside the searched country are skipped.
        const Server server = findByIp(candidates, entry.section(QLatin1Char(':'), 0, 0));
        if (server.isEmpty())
            continue;
        logInfo(QStringLiteral("From ping, selected %1")
                    .arg(locationText(server.shortDescription(), server.ip, true)));
        setVpnServerIp(server.ip, server.shortDescription(), server.countryCode);
        return;
    }
}

void VpnCore::onRequestServerListFinished(const Servers& servers)
{
    m_servers = servers;
}

void VpnCore::updateFavorite(QString serverId, bool set)
{
    // Favourites are stored under the server's display name.
    m_settings->setFavorite(displayNameForId(m_servers, serverId), set);
}

// --- automatic connection at start ---------------------------------------------

void VpnCore::onUserLogged(bool logged)
{
    // Only outside the classic view, and only once a server is chosen.
    if (logged && m_autoConnectPending && !m_vpnConnectionInfo.selectedServerIp().isEmpty() &&
        !m_classicView) {
        logInfo(QStringLiteral("User logged-in"));
        startAutoConnection();
    }
}

void VpnCore::onApiRequestWireGuardAccountFinished(const WireGuardAccount& account)
{
    // An unusable account changes nothing.
    if (!account.isUsable()) {
        logWarning(QStringLiteral("Account is not valid"));
        return;
    }
    WireGuardAccountData& data = wireGuardAccountData();
    data.address = account.address;
    data.privateKey = account.privateKey;
    data.serverPublicKey = Deployment::current().wireGuardServerPublicKey();
    logInfo(QStringLiteral("Account data: OK"));
    // Classic view only. setVpnServerIp covers the case where the account data comes first.
    if (m_autoConnectPending && !m_vpnConnectionInfo.selectedServerIp().isEmpty() && m_classicView)
        startAutoConnection();
}

void VpnCore::onWaitingWhenLogged()
{
    startAutoConnection();
}

void VpnCore::startAutoConnection()
{
    logInfo(QStringLiteral("Start auto connection"));
    // Cleared first, so the same auto-connection never starts twice.
    m_autoConnectPending = false;
    connectToVpn();
}

void VpnCore::onAutoReconnectionOnErrorChanged(bool set)
{
    m_autoReconnect = set;
}

void VpnCore::testError1()
{
    // Drives the critical Error path with a fixed text, as a failed connection would.
    onVpnConnectionStateChanged(
        ConnectionState::Error,
        QStringLiteral("Perhaps you are on a very slow network or your connection settings "
                       "do not allow you to connect.             Try changing the server, "
                       "protocol, or network port."),
        true, QString());
}

// --- current location ------------------------------------------------------------

void VpnCore::requestCurrentIpAddress(int timeoutMSec)
{
    // Restarting the timer postpones any earlier request.
    m_ipRequestTimer.start(timeoutMSec);
}

void VpnCore::requestCurrentIpAddress()
{
    requestCurrentIpAddress(IpRequestDelayMs);
}

void VpnCore::onRequestCurrentIpAddressTimerEvent()
{
    m_networkApi->requestCurrentIpAddress();
}

void VpnCore::onRequestCurrentIpAddressFinished(ServerData location)
{
    // While connected, the server list's country code wins over the one the API reports for a
    // known server IP.
    if (m_state == ConnectionState::Connected) {
        const Server server = findByIp(m_servers, location.ip);
        if (!server.isEmpty() && server.countryCode != location.countryCode) {
            logWarning(QStringLiteral("Broken API, fixed countryCode '%1' -> '%2'")
                           .arg(location.countryCode, server.countryCode));
            location = server;
        }
    }
    if (location.ip == RetranslateMarker) {
        location = ServerData();
        location.ip = m_lastValidIp;
        location.countryCode = m_lastValidCountryCode;
    }
    // An empty address is asked for again after IpRetryDelayMs.
    if (location.ip.isEmpty()) {
        logInfo(QStringLiteral("Requesting new ip address"));
        m_ipRequestTimer.start(IpRetryDelayMs);
        return;
    }
    // Kept even when not shown below, for the retranslate marker.
    m_lastValidIp = location.ip;
    m_lastValidCountryCode = location.countryCode;
    // While the connection changes, the address belongs to neither side, so it is not shown.
    if (m_state == ConnectionState::Connecting || m_state == ConnectionState::Disconnecting) {
        logInfo(QStringLiteral("Request current IP address finished, skipping"));
        return;
    }
    // Only an answer received while disconnected counts as the real address. leakExpectation uses
    // it, and it is shown after each end.
    if (m_state == ConnectionState::Disconnected)
        m_realLocation = location;
    showLocation(location);
    setCurrentIpInfoText(tr("Your current IP"));
}

void VpnCore::resetCurrentLocation()
{
    showLocation(ServerData());
}

void VpnCore::showLocation(const ServerData& location)
{
    m_currentLocation.setData(location);
    emit currentLocationChanged(&m_currentLocation);
}

void VpnCore::setCurrentIpInfoText(const QString& text)
{
    m_currentIpInfoText = text;
    emit currentIpInfoTextChanged(m_currentIpInfoText);
}

// --- logging -----------------------------------------------------------------------

void VpnCore::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

void VpnCore::logWarning(const QString& text) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + text;
}

void VpnCore::logCritical(const QString& text) const
{
    qCritical().noquote() << objectName() + QStringLiteral(": ") + text;
}

QString VpnCore::banner(const QString& text)
{
    // Example: "Connected" becomes "========== CONNECTED ==========".
    return QStringLiteral("========== %1 ==========").arg(text.toUpper());
}

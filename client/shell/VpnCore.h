#pragma once

#include "ConnectionParameters.h"
#include "ConnectionState.h"
#include "DnsController.h"
#include "DnsProxyController.h"
#include "KillSwitchController.h"
#include "LeakSelfTest.h"
#include "Location.h"
#include "NetworkProtocol.h"
#include "Server.h"
#include "ServerData.h"
#include "StatusSettings.h"
#include "VpnConnectionInfo.h"
#include "WireGuardAccount.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class GeneralSettings;
class NetworkApi;
class PortChecker;
class VpnClient;

// The one object that turns the user's connect and disconnect requests into work
// for the protocol clients. It keeps the application's connection state, decides
// about automatic reconnection, chooses a TCP port when the user asked for "auto",
// keeps the public address shown up to date, and protects the machine around the
// tunnel: the kill switch from the connect request until an end the user asked
// for, and the adapters' DNS while connected.
//
// It ties the engine's protocol clients to the shell's DNS control, so it lives
// in the shell library, above both.
class VpnCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ConnectionState::Id connectionState READ connectionState NOTIFY connectionStateChanged)
    // QML reads objects through non-const pointers only.
    Q_PROPERTY(Location* currentLocation READ currentLocationObject NOTIFY currentLocationChanged)
    Q_PROPERTY(QString currentIpInfoText READ currentIpInfoText NOTIFY currentIpInfoTextChanged)
    Q_PROPERTY(QString dnsTypeString READ dnsTypeString NOTIFY dnsTypeStringChanged)
    Q_PROPERTY(QString protocolString READ protocolString NOTIFY protocolStringChanged)
    Q_PROPERTY(VpnConnectionInfo* vpnConnectionInfo READ vpnConnectionInfo CONSTANT)
    Q_PROPERTY(bool vpnConnected READ vpnConnected NOTIFY vpnConnectedChanged)
    Q_PROPERTY(LeakSelfTest* leakSelfTest READ leakSelfTest CONSTANT)
    // The block that stays after an end the user did not ask for: why, when and
    // on which server; empty texts when there is none.
    Q_PROPERTY(bool internetBlocked READ internetBlocked NOTIFY internetBlockChanged)
    Q_PROPERTY(QString internetBlockReason READ internetBlockReason NOTIFY internetBlockChanged)
    Q_PROPERTY(QString internetBlockTime READ internetBlockTime NOTIFY internetBlockChanged)
    Q_PROPERTY(QString internetBlockServer READ internetBlockServer NOTIFY internetBlockChanged)

public:
    // Makes the protocol client of one attempt; the default makes the real ones.
    using ClientFactory = std::function<VpnClient*(NetworkProtocol::Value protocol, QObject* parent)>;

    static constexpr int ReconnectDelayMs = 1000;
    static constexpr int PortCheckTimeoutSeconds = 20;
    static constexpr int IpRequestDelayMs = 1000;
    static constexpr int IpRetryDelayMs = 20000;
    static constexpr int MaxWireGuardAccountRequests = 3;
    // How long a disconnect may wait for the tunnel program's end to be reported.
    static constexpr int DisconnectTimeoutMs = 10000;
    // The shell sends this as the address of a location after a language change.
    static const QString RetranslateMarker;

    // With the process-wide settings.
    explicit VpnCore(NetworkApi* networkApi, QObject* parent = nullptr);
    VpnCore(NetworkApi* networkApi, GeneralSettings* settings, QObject* parent = nullptr);
    ~VpnCore() override;

    ConnectionState::Id connectionState() const { return m_state; }
    const Location* currentLocation() const { return &m_currentLocation; }
    Location* currentLocationObject() { return &m_currentLocation; }
    QString currentIpInfoText() const { return m_currentIpInfoText; }
    QString dnsTypeString() const;
    QString protocolString() const;
    VpnConnectionInfo* vpnConnectionInfo() { return &m_vpnConnectionInfo; }
    bool vpnConnected() const { return m_vpnConnected; }

    DnsProxyController* dnsProxyController() { return &m_dnsProxyController; }
    KillSwitchController* killSwitchController() { return &m_killSwitch; }
    DnsController* dnsController() { return &m_dnsController; }
    // Checks the protection after each Connected.
    LeakSelfTest* leakSelfTest() { return m_leakSelfTest; }
    StatusSettings* statusSettings() { return &m_statusSettings; }
    bool internetBlocked() const { return !m_internetBlockReason.isEmpty(); }
    QString internetBlockReason() const { return m_internetBlockReason; }
    QString internetBlockTime() const { return m_internetBlockTime; }
    QString internetBlockServer() const { return m_internetBlockServer; }
    // The protocol client of the last attempt, or null.
    VpnClient* client() const { return m_client; }

    // Once, when the link to the runner service has its first result: undoes the
    // DNS and the block an earlier run left behind.
    void resetProtectionState();
    // The server record of the chosen server; an empty record when it is not known.
    Server currentServer() const;
    bool isIdle() const { return m_state == ConnectionState::Disconnected; }
    bool isBusy() const;

    void setClassicView(bool classicView) { m_classicView = classicView; }
    void setClientFactory(ClientFactory factory) { m_clientFactory = std::move(factory); }
    void setReconnectDelay(int milliseconds) { m_reconnectDelay = milliseconds; }
    void setDisconnectTimeout(int milliseconds) { m_disconnectTimer.setInterval(milliseconds); }

    Q_INVOKABLE void connectToVpn();
    Q_INVOKABLE void disconnectFromVpn();
    Q_INVOKABLE void disableKillSwitch();
    // Runs the leak self-test again; only while connected.
    Q_INVOKABLE void checkForLeaks();
    Q_INVOKABLE void setSearchModeForCountry(QString contryCode);
    Q_INVOKABLE void setVpnServerIp(QString ip, QString locationText, QString country = QString());
    Q_INVOKABLE void updateFavorite(QString serverId, bool set);
    Q_INVOKABLE void testError1();

signals:
    void connectionStateChanged(ConnectionState::Id state);
    void currentIpInfoTextChanged(QString text);
    void currentLocationChanged(const Location* location);
    void dnsTypeStringChanged(QString text);
    void killSwitchEventActivated();
    void internetBlockChanged();
    void protocolStringChanged(QString text);
    void vpnConnectedChanged(bool connected);

public slots:
    void onServiceControllerProcessOutput(QString message);
    void onUserLogged(bool logged);
    void onApiRequestWireGuardAccountFinished(const WireGuardAccount& account);
    void onAutoReconnectionOnErrorChanged(bool set);
    void onLastPingRequestFinished(QStringList data);
    void onPortCheckerTimeout();
    void onPortIsAvailable(ushort port);
    void onRequestCurrentIpAddressFinished(ServerData location);
    void onRequestCurrentIpAddressTimerEvent();
    void onRequestServerListFinished(const Servers& servers);
    void onVpnConnectionStateChanged(ConnectionState::Id connectionStateId, QString additionalData,
                                     bool critical, QString errorDescription);
    void onVpnConnectionStateChanged(ConnectionState::Id connectionStateId, QString additionalData,
                                     bool critical);
    void onWaitingWhenLogged();
    void requestCurrentIpAddress(int timeoutMSec);
    void requestCurrentIpAddress();

private:
    bool startAttempt();
    void stopAttempt();
    void stopStartingClient();
    void startTunnelWhenReady();
    bool connectWithPort(ushort port);
    void replaceClient(VpnClient* client);
    ConnectionParameters parametersFor(ushort port) const;
    ConnectionParameters currentParameters() const;
    NetworkProtocol::Value protocolSetting() const;
    DnsType::Value dnsTypeSetting() const;
    bool killSwitchWanted() const;
    LeakSelfTest::Expectation leakExpectation() const;
    QList<Ipv4Range> splitTunnelingRanges(const QString& serverIp) const;
    void onSplitTunnelingChanged();
    void reconnectWithNewSettings();
    void startPortCheck();
    void deletePortChecker();

    void applyState(ConnectionState::Id state, const QString& additionalData, bool critical,
                    const QString& errorDescription);
    void onConnected();
    void onConnectionEnded(const QString& additionalData, bool critical);
    void scheduleReconnect();
    void onReconnectTimerEvent();
    void onDisconnectTimeout();
    void settleKillSwitch();
    void setInternetBlock(const QString& reason);
    void onKillSwitchFinished(bool ok);
    void onDnsProxyFailed();
    void startAutoConnection();

    void resetCurrentLocation();
    void showLocation(const ServerData& location);
    void setCurrentIpInfoText(const QString& text);
    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;
    void logCritical(const QString& text) const;
    static QString banner(const QString& text);

    int m_reconnectDelay = ReconnectDelayMs;
    GeneralSettings* m_settings;
    StatusSettings m_statusSettings;
    KillSwitchController m_killSwitch;
    DnsController m_dnsController;
    DnsProxyController m_dnsProxyController;
    ConnectionState::Id m_state = ConnectionState::Disconnected;
    ServerData m_realLocation;
    Location m_currentLocation;
    NetworkApi* m_networkApi;
    PortChecker* m_portChecker = nullptr;
    VpnClient* m_client = nullptr;
    QString m_currentIpInfoText;
    QString m_searchCountry;
    QTimer m_ipRequestTimer;
    Servers m_servers;
    bool m_autoConnectPending = false;
    bool m_pendingReconnect = false;
    bool m_autoReconnect = false;
    bool m_vpnConnected = false;
    int m_reconnectAttempts = 0;
    // What the attempt under way keeps outside the tunnel.
    QList<Ipv4Range> m_excludedRanges;
    VpnConnectionInfo m_vpnConnectionInfo;
    LeakSelfTest* m_leakSelfTest;

    // A connection attempt scheduled after an end (reconnection or server change).
    QTimer m_reconnectTimer;
    // Ends a Disconnecting whose end never comes (the runner service went away).
    QTimer m_disconnectTimer;
    ClientFactory m_clientFactory;
    // The client was made for the attempt under way, which has not ended yet.
    bool m_clientOfAttempt = false;
    bool m_classicView;
    int m_wireGuardAccountRequests = 0;
    // The last valid public address and its country, shown again after a language change.
    QString m_lastValidIp;
    QString m_lastValidCountryCode;
    // The user asked for the end of the running connection (disconnect, logout, quit).
    bool m_userEndRequested = false;
    // The tunnel waits for the block to be in place, and for its port.
    bool m_killSwitchPending = false;
    ushort m_pendingPort = 0;
    // The user has been told that the block stays.
    bool m_killSwitchEventRaised = false;
    // Why the last connection ended, for the user when the block stays.
    QString m_lastEndReason;
    QString m_internetBlockReason;
    QString m_internetBlockTime;
    QString m_internetBlockServer;
    // The DNS proxy did not come up; this connection uses the tunnel's DNS instead.
    bool m_dnsProxyFallback = false;
};

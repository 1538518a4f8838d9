#pragma once

#include "ConnectionState.h"
#include "Server.h"
#include "WireGuardAccount.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class Account;
class Env;
class GeneralSettings;
class InternetChecker;
class LogListModel;
class MultiPing;
class NetworkApi;
class NetworkPortsListModel;
class NetworkRestorer;
class ThreatLogModel;
class QQmlApplicationEngine;
class QWindow;
class ServerListModel;
class ServiceController;
class SingleInstance;
class SplitTunnelingListModel;
class SysInfo;
class SystemTray;
class Theme;
class ThemeViewModels;
class Translation;
class UiUtils;
class Update;
class VpnCore;
class VpnInterfaceInfo;

// The client for one run: creates every long-lived object, wires them, hands
// them to the pages ("qmlApp" is this object), checks that the client can run,
// and owns the quit sequence, which runs when the object is destroyed.
class Application : public QObject
{
    Q_OBJECT
    // True once the start-up work the pages wait for is done: the runner service
    // has answered (or is known to be away), the protection left from a previous
    // run is being restored and the backend requests are sent.
    Q_PROPERTY(bool startUpDone READ startUpDone NOTIFY startUpDoneChanged)

public:
    struct Options
    {
        bool classicView = false;
        bool setupRequested = false;
    };

    static constexpr int ServerListRetryMs = 20000;
    static constexpr int DisconnectWaitSteps = 50;
    static constexpr int DisconnectWaitStepMs = 100;
    static constexpr int RecommendedServerCount = 8;

    Application(const Options& options, SingleInstance* instance, QObject* parent = nullptr);
    ~Application() override;

    bool startUpDone() const { return m_initialStatusHandled; }
    Q_INVOKABLE Account* account() const { return m_account; }
    Q_INVOKABLE void loginPassed();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void setFavorite(const QString& serverId, bool set);
    Q_INVOKABLE bool wireGuardIsSupported() const;
    Q_INVOKABLE bool vpnConnectionAlreadyExists() const { return false; }
    Q_INVOKABLE bool updateEnabled() const;
    Q_INVOKABLE void checkForNewUpdate();
    Q_INVOKABLE void startUpdateProcess();
    Q_INVOKABLE void scheduleMinimizedMessage() { onShowMinimizedMessage(); }

    // Calls a function of a page object by name; the main window when no target
    // is given. False, with a critical line, when there is none or the call fails.
    bool invokePage(const QString& function, QObject* target = nullptr, const QVariantList& arguments = {});
    // The pages' main window; null when the pages are not loaded.
    QWindow* mainWindow() const;
    void showCriticalError(const QString& text);

signals:
    void userLogged(bool logged);
    void startUpDoneChanged();

public slots:
    void onLanguageChanged(const QString& language);
    void onInitialConnectionStatusChanged();
    void showNotificationAboutNewVersion(const QString& version);
    void onLastPingRequestFinished(const QStringList& data);
    void onRequestLoginFinished(const QString& errorMessage);
    void onRequestServerListFinished(const Servers& servers);
    void onApiRequestWireGuardAccountFinished(const WireGuardAccount& account);
    void onServerIpAnnounced(const QString& serverIp);
    void onConnectionStateChanged(ConnectionState::Id state);
    void onKillSwitchEventActivated() { onTriggeredClicked(); }
    void updateToolTip();
    void onMessageReceived(const QString& message);
    void onTriggeredClicked();
    void onShowMinimizedMessage();
    // The tray's Quit: stop the update work, disable the tray, leave the event loop.
    void onExitActionClicked();

private:
    static QString stateMessage(ConnectionState::Id state);
    void logStartLines() const;
    void initializeSettings();
    void createServiceController();
    void createUpdateAndTheme();
    void createBackend();
    void setContextProperties();
    QString startUpError();
    void loadPages();
    void createSystemTray();
    void createNetworkRestorer();
    void createThreatLog();
    QString restoreRefusal() const;
    void onRestoreFromTray();
    void onNetworkRestored(bool inOrder);
    void checkRunnerService();
    void applyStartMinimized();
    void requestWireGuardData();
    QObject* loadWindow(const QString& page);
    void waitForDisconnection();

    const Options m_options;
    Account* m_account = nullptr;
    QQmlApplicationEngine* m_engine = nullptr;
    Translation* m_translation = nullptr;
    VpnInterfaceInfo* m_interfaceInfo = nullptr;
    Env* m_env = nullptr;
    UiUtils* m_uiUtils = nullptr;
    LogListModel* m_logListModel = nullptr;
    GeneralSettings* m_settings = nullptr;
    ServiceController* m_serviceController = nullptr;
    Update* m_update = nullptr;
    Theme* m_theme = nullptr;
    ThemeViewModels* m_themeViewModels = nullptr;
    VpnCore* m_vpnCore = nullptr;
    NetworkApi* m_networkApi = nullptr;
    MultiPing* m_multiPing = nullptr;
    InternetChecker* m_internetChecker = nullptr;
    SysInfo* m_sysInfo = nullptr;
    NetworkPortsListModel* m_tcpPortsModel = nullptr;
    SplitTunnelingListModel* m_splitTunnelingModel = nullptr;
    ServerListModel* m_recommendedModel = nullptr;
    ServerListModel* m_serverListModel = nullptr;
    ServerListModel* m_recentModel = nullptr;
    SystemTray* m_systemTray = nullptr;
    NetworkRestorer* m_networkRestorer = nullptr;
    ThreatLogModel* m_threatLog = nullptr;
    QPointer<QWindow> m_mainWindow;
    QPointer<SingleInstance> m_instance;
    ConnectionState::Id m_lastState = ConnectionState::Unknown;
    bool m_servicePresent = false;
    bool m_serviceError = false;
    bool m_initialStatusHandled = false;
};

/*
 * Builds and wires the client's shell: settings, the link to the runner service, the theme, the
 * network back end, the VPN core, the server and split tunnelling models, the network restorer and
 * the threat log. It publishes them to the QML pages, then loads either the pages or a critical
 * error window, and creates the tray icon. The constructor's order matters: later steps connect to
 * or publish objects that earlier steps created. Login leads to a WireGuard account request; the
 * reply, together with the stored server that the models announce, sends userLogged to the core.
 * Teardown waits for the connection to end and deletes the core last.
 */
#include "Application.h"

#include "Account.h"
#include "ApplicationPaths.h"
#include "Brand.h"
#include "ClassicTheme.h"
#include "ConnectionParameters.h"
#include "DnsController.h"
#include "DnsProxyController.h"
#include "Env.h"
#include "GeneralSettings.h"
#include "Installation.h"
#include "InternetChecker.h"
#include "LanguageSettings.h"
#include "Location.h"
#include "LogCollector.h"
#include "LogListModel.h"
#include "Logger.h"
#include "ModernTheme.h"
#include "MultiPing.h"
#include "NetworkApi.h"
#include "NetworkInspection.h"
#include "NetworkPortsListModel.h"
#include "NetworkRestorer.h"
#include "QmlTypes.h"
#include "RecommendedServers.h"
#include "ServerListModel.h"
#include "ServiceController.h"
#include "SingleInstance.h"
#include "SplitTunnelingListModel.h"
#include "SplitTunnelingRules.h"
#include "StartMinimized.h"
#include "SysInfo.h"
#include "SystemTray.h"
#include "ThemeViewModels.h"
#include "ThreatLogModel.h"
#include "Translation.h"
#include "UiUtils.h"
#include "Update.h"
#include "Utils.h"
#include "VpnCore.h"
#include "VpnInterfaceInfo.h"
#include "WindowsSystemUtils.h"
#include "WireGuardAccountData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWindow>

#ifndef ORVANE_BUILD_BRANCH
// Fallbacks so the start line still builds when the build passes no branch or revision.
#define ORVANE_BUILD_BRANCH "unknown"
#endif
#ifndef ORVANE_BUILD_REVISION
#define ORVANE_BUILD_REVISION "00000000"
#endif

namespace {

void logInfo(const QString& text)
{
    qInfo().noquote() << QStringLiteral("Application: ") + text;
}

void logCritical(const QString& text)
{
    qCritical().noquote() << QStringLiteral("Application: ") + text;
}

// "Dec 13 2026": the compiler's date with the day's padding removed.
QString buildDate()
{
    return QString::fromLatin1(__DATE__).simplified();
}

// Tests run their own runner service on another port, named like the service's own hook.
int runnerServicePort()
{
    // Example: unset, "abc", "0" or "70000" all give ServiceController::DefaultPort; "5000" gives
    // 5000.
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("ORVANE_RUNNER_PORT", &ok);
    return ok && port > 0 && port < 65536 ? port : ServiceController::DefaultPort;
}

void exitEventLoopWithError()
{
    // Deferred to the event loop, because QCoreApplication::exit does nothing while no loop is
    // running, and this can be called before exec starts.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(-1); });
}

} // namespace

Application::Application(const Options& options, SingleInstance* instance, QObject* parent)
    : QObject(parent), m_options(options), m_account(new Account(this)),
      m_engine(new QQmlApplicationEngine(this)),
      m_translation(new Translation(Translation::defaultFolder(), this)),
      m_interfaceInfo(new VpnInterfaceInfo(this)), m_env(new Env(options.classicView, this)),
      m_settings(GeneralSettings::instance()), m_instance(instance)
{
    setObjectName(QStringLiteral("Application"));
    // The log model is hooked to the logger before the start lines are written, so those lines
    // show in the in-app log too.
    m_logListModel = new LogListModel(this);
    connect(Logger::instance(), &Logger::logMessageAdded, m_logListModel, &LogListModel::appendLine);
    logStartLines();
    initializeSettings();

    connect(m_settings->languageSettings(), &LanguageSettings::languageChanged, this,
            &Application::onLanguageChanged);
    // Applies the stored language at once; the connection above covers later changes.
    onLanguageChanged(m_settings->languageSettings()->language());

    // The service controller comes before the back end, which connects to its output, and the back
    // end comes before the restorer and the threat log, which read the VPN core.
    createServiceController();
    QmlTypes::registerAll(options.classicView);
    createUpdateAndTheme();
    createBackend();
    createNetworkRestorer();
    createThreatLog();
    // Publishes every object before any page loads, since the pages look these names up when they
    // are created.
    setContextProperties();

    // Refreshes the interface list before startUpError(), which fails when the list is empty.
    m_interfaceInfo->refresh(true);
    const QString error = startUpError();
    if (error.isEmpty()) {
        // Other starts are raised only when the pages exist to be raised.
        if (m_instance)
            connect(m_instance, &SingleInstance::messageReceived, this, &Application::onMessageReceived);
        loadPages();
    } else {
        showCriticalError(error);
    }
    // The tray is created even after a start-up error, so the user can still quit from it.
    createSystemTray();
    m_interfaceInfo->report();
    checkRunnerService();
    if (error.isEmpty())
        applyStartMinimized();
    // The classic view asks for the account data at start, when the stored credentials allow it.
    if (options.classicView)
        requestWireGuardData();
    // In theme editor mode the start-up step runs here, without waiting for the service.
    if (m_env->themeEditorMode())
        onInitialConnectionStatusChanged();
}

Application::~Application()
{
    logInfo(QStringLiteral("Request to quit"));
    qputenv("QT_SCALE_FACTOR", "1.0");
    // Cuts the updater's signals before it is deleted, so no update notice arrives during
    // teardown.
    m_update->disconnect();
    delete m_update;
    m_update = nullptr;
    m_networkApi->stop();
    // Ends a running connection before the pages and the tray go away.
    waitForDisconnection();
    if (m_mainWindow)
        invokePage(QStringLiteral("saveUnsavedData"));
    m_serviceController->sendInitConnection();
    logInfo(QStringLiteral("Stopped"));
    // Cleared after deleting, so handlers that check the tray skip it if the core still reports
    // states while it is deleted below.
    delete m_systemTray;
    m_systemTray = nullptr;
    delete m_interfaceInfo;
    delete m_translation;
    delete m_engine;
    delete m_themeViewModels;
    delete m_account;
    // Before the service link it still talks through (a kill switch left on).
    delete m_vpnCore;
}

void Application::logStartLines() const
{
    const SysInfo sysInfo;
    const QString version = sysInfo.appVersion();
    // The version line is skipped when no version is known; the system line always follows.
    if (!version.isEmpty()) {
        logInfo(QStringLiteral("%1 version '%2', branch: '%3', date: '%4', revision: '%5'")
                    .arg(Brand::productName(), version, QStringLiteral(ORVANE_BUILD_BRANCH), buildDate(),
                         QStringLiteral(ORVANE_BUILD_REVISION)));
    }
    logInfo(QStringLiteral("Started on %1, %2 (%3), locale: '%4'")
                .arg(sysInfo.osName(), QSysInfo::currentCpuArchitecture(), sysInfo.processorInfo(),
                     QLocale::system().bcp47Name()));
    logInfo(QStringLiteral("Driver store flag: ") +
            Utils::boolText(WindowsSystemUtils::driverInStore(QStringLiteral("WireGuard"))));
}

void Application::initializeSettings()
{
    m_settings->setStartOptions(m_options.classicView, m_options.setupRequested);
    // A first run, or an unfinished setup, resets every setting; otherwise the classic view turns
    // off the modern view's wide mode.
    if (!m_settings->initialSetupCompleted())
        m_settings->resetAll();
    else if (m_options.classicView)
        m_settings->modernUiSettings()->setWideMode(false);
}

void Application::createServiceController()
{
    m_serviceController = new ServiceController(!m_env->themeEditorMode(), this, runnerServicePort());
    connect(m_serviceController, &ServiceController::initialConnectionStatusChanged, this,
            &Application::onInitialConnectionStatusChanged);
}

void Application::createUpdateAndTheme()
{
    m_update = new Update(this);
    // A new version found by the updater opens the notification window.
    connect(m_update, &Update::newVersionIsAvailable, this, &Application::showNotificationAboutNewVersion);
    if (m_options.classicView)
        m_theme = new ClassicTheme(this);
    else
        m_theme = new ModernTheme(m_settings->modernUiSettings(), this);
    // The theme reads the branding file before any page uses it.
    m_theme->loadBrandingFile();
    if (m_env->themeEditorMode())
        m_themeViewModels = new ThemeViewModels(m_theme, this);
}

void Application::createBackend()
{
    m_networkApi = new NetworkApi(Deployment::current(), this);
    // "Attach logs" of the feedback form sends the collected logs as a ZIP.
    m_networkApi->setLogArchiveMaker(&LogCollector::makeFeedbackArchive);
    m_vpnCore = new VpnCore(m_networkApi, this);
    m_vpnCore->setClassicView(m_options.classicView);
    m_multiPing = new MultiPing(this);
    m_internetChecker = new InternetChecker(Deployment::current(), this);
    m_sysInfo = new SysInfo(this);
    m_tcpPortsModel = new NetworkPortsListModel(NetworkPortsListModel::Protocol::Tcp, this);
    m_splitTunnelingModel = new SplitTunnelingListModel(m_settings->splitTunnelingIpList(), this);
    // Until the server list arrives, only the VPN DNS servers are protected from split tunnelling;
    // onRequestServerListFinished adds the servers.
    m_splitTunnelingModel->setTunnelAddresses(
        SplitTunnelingRules::addressesOf(ConnectionParameters().vpnDnsSettings.servers()));
    m_recommendedModel = new ServerListModel(ServerListModel::Recommended, m_settings, this);
    m_serverListModel = new ServerListModel(ServerListModel::AllServers, m_settings, this);
    m_recentModel = new ServerListModel(ServerListModel::FavoritesAndRecent, m_settings, this);

    connect(m_multiPing, &MultiPing::lastRequestFinished, this, &Application::onLastPingRequestFinished);
    connect(m_networkApi, &NetworkApi::requestLoginFinished, this, &Application::onRequestLoginFinished);
    connect(m_networkApi, &NetworkApi::requestServerListFinished, this,
            &Application::onRequestServerListFinished);
    connect(m_networkApi, &NetworkApi::apiRequestWireGuardAccountFinished, this,
            &Application::onApiRequestWireGuardAccountFinished);
    // Output of programs run through the service goes to the VPN core.
    connect(m_serviceController, &ServiceController::processOutput, m_vpnCore,
            &VpnCore::onServiceControllerProcessOutput);
    connect(m_vpnCore, &VpnCore::connectionStateChanged, this, &Application::onConnectionStateChanged);
    connect(m_vpnCore, &VpnCore::killSwitchEventActivated, this, &Application::onKillSwitchEventActivated);
    connect(m_vpnCore, &VpnCore::internetBlockChanged, this, &Application::updateToolTip);
    connect(this, &Application::userLogged, m_vpnCore, &VpnCore::onUserLogged);
    // Any of the three models may announce the stored server; onServerIpAnnounced takes only the
    // first usable one.
    for (ServerListModel* model : {m_recommendedModel, m_serverListModel, m_recentModel})
        connect(model, &ServerListModel::serverIpChanged, this, &Application::onServerIpAnnounced);
}

void Application::setContextProperties()
{
    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("dnsProxy"), m_vpnCore->dnsProxyController());
    context->setContextProperty(QStringLiteral("env"), m_env);
    context->setContextProperty(QStringLiteral("internetChecker"), m_internetChecker);
    context->setContextProperty(QStringLiteral("languageSettings"), m_settings->languageSettings());
    context->setContextProperty(QStringLiteral("logListModel"), m_logListModel);
    context->setContextProperty(QStringLiteral("logger"), Logger::instance());
    context->setContextProperty(QStringLiteral("modernUiSettings"), m_settings->modernUiSettings());
    context->setContextProperty(QStringLiteral("networkApi"), m_networkApi);
    context->setContextProperty(QStringLiteral("networkRestorer"), m_networkRestorer);
    context->setContextProperty(QStringLiteral("qmlApp"), this);
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("sysInfo"), m_sysInfo);
    context->setContextProperty(QStringLiteral("tcpComboBoxListModel"), m_tcpPortsModel);
    context->setContextProperty(QStringLiteral("splitTunnelingListModel"), m_splitTunnelingModel);
    context->setContextProperty(QStringLiteral("theme"), m_theme);
    context->setContextProperty(QStringLiteral("threatLogModel"), m_threatLog);
    context->setContextProperty(QStringLiteral("uiUtils"), m_uiUtils);
    context->setContextProperty(QStringLiteral("vpnCore"), m_vpnCore);
    // The classic pages read the theme as "uiStyle", the modern pages as "nStyle".
    context->setContextProperty(m_options.classicView ? QStringLiteral("uiStyle") : QStringLiteral("nStyle"),
                                m_theme);
    // The server list models of the pages and, in theme editor mode, the editor's models.
    context->setContextProperty(QStringLiteral("recomendedServersModel"), m_recommendedModel);
    context->setContextProperty(QStringLiteral("serverListModel"), m_serverListModel);
    context->setContextProperty(QStringLiteral("recentServersModel"), m_recentModel);
    if (m_themeViewModels)
        context->setContextProperty(QStringLiteral("themeViewModels"), m_themeViewModels);
}

// The first failing check wins; empty when the client can run.
QString Application::startUpError()
{
    // Example: a valid installation with no usable interface returns the interface text, and the
    // settings check is not reached.
    if (!Installation().isValid())
        return tr("Installation is not valid!");
    if (m_interfaceInfo->isEmpty())
        return tr("Cannot find usable network interfaces!");
    if (!m_settings->isWritable())
        return tr("Settings are not writeable! Check config file!");
    return {};
}

void Application::loadPages()
{
    const QString folder = m_options.classicView ? QStringLiteral("classic") : QStringLiteral("modern");
    // Example: the classic view loads "qrc:/qml/classic/main.qml".
    m_engine->load(QUrl(QStringLiteral("qrc:/qml/%1").arg(folder + QStringLiteral("/main.qml"))));
    // The pages' window is the first root object that is a window; the critical
    // and new-version windows come later and never count.
    for (QObject* object : m_engine->rootObjects()) {
        // The assignment inside the condition keeps the first window found; m_mainWindow stays
        // null when no root object is a window.
        if ((m_mainWindow = qobject_cast<QWindow*>(object)))
            break;
    }
}

void Application::createSystemTray()
{
    m_systemTray = new SystemTray(m_env->themeEditorMode(), this);
    // The tray starts logged out and Disconnected until the login and the core say otherwise.
    m_systemTray->setLoggedIn(false);
    m_systemTray->updateState(ConnectionState::Disconnected);
    connect(m_systemTray, &SystemTray::exitActionClicked, this, &Application::onExitActionClicked);
    connect(m_systemTray, &SystemTray::triggeredClicked, this, &Application::onTriggeredClicked);
    connect(m_systemTray, &SystemTray::connectDisconnectActionClicked, this,
            [this] { invokePage(QStringLiteral("triggerVpnState")); });
    connect(m_systemTray, &SystemTray::settingsActionClicked, this,
            [this] { invokePage(QStringLiteral("raiseSettingsWindow")); });
    connect(m_systemTray, &SystemTray::restoreNetworkActionClicked, this, &Application::onRestoreFromTray);
}

void Application::createNetworkRestorer()
{
    m_networkRestorer = new NetworkRestorer(std::make_unique<NetworkInspection>(), this);
    m_networkRestorer->setStatusSettings(m_vpnCore->statusSettings());
    m_networkRestorer->setKillSwitchController(m_vpnCore->killSwitchController());
    // The restorer asks restoreRefusal() before each run: an empty text lets it run, any other
    // text is the reason it does not.
    m_networkRestorer->setBusyCheck([this] { return restoreRefusal(); });
    connect(m_networkRestorer, &NetworkRestorer::finished, this, &Application::onNetworkRestored);
}

void Application::createThreatLog()
{
    // Domains the DNS proxy blocks become rows; allowing a row goes to the DNS controller, which
    // reports back to the model when done.
    m_threatLog = new ThreatLogModel(ThreatLogStore::defaultPath(), this);
    DnsController* dns = m_vpnCore->dnsController();
    connect(m_vpnCore->dnsProxyController(), &DnsProxyController::domainBlocked, m_threatLog,
            &ThreatLogModel::addBlocked);
    connect(m_threatLog, &ThreatLogModel::allowRequested, dns, &DnsController::allowName);
    connect(dns, &DnsController::allowFinished, m_threatLog, &ThreatLogModel::onAllowFinished);
}

// The restorer undoes what a connection needs, so it waits for the connection
// to end and for the client's own protection changes to take effect.
QString Application::restoreRefusal() const
{
    if (m_vpnCore->connectionState() != ConnectionState::Disconnected)
        return tr("Disconnect first: restoring the network would undo the protection of the connection.");
    // The connection must be down first; then the kill switch must be settled and no DNS job may
    // be pending.
    if (!m_vpnCore->killSwitchController()->isSettled() || m_vpnCore->dnsController()->hasPendingJobs())
        return tr("The protection is still being changed. Try again in a moment.");
    return QString();
}

void Application::onRestoreFromTray()
{
    // A refused start explains itself in the tray: a restore already running, or the refusal text.
    if (!m_networkRestorer->start() && m_systemTray) {
        m_systemTray->showMessage(tr("Restore my network"),
                                  m_networkRestorer->isRunning()
                                      ? tr("Restoring the network is already running.")
                                      : restoreRefusal());
    }
}

void Application::onNetworkRestored(bool inOrder)
{
    // The restorer reports whether everything came back in order.
    if (m_systemTray)
        m_systemTray->showMessage(tr("Restore my network"),
                                  inOrder ? tr("Your network is in order.")
                                          : tr("Some of your network could not be restored."));
}

void Application::checkRunnerService()
{
    // The service counts as running when its program is present.
    m_servicePresent = Utils::isProgramPresent(Utils::executableName(QStringLiteral("runner-service"), true));
    if (!m_env->themeEditorMode()) {
        const QString line =
            QStringLiteral("Internal service is running: %1").arg(Utils::boolText(m_servicePresent));
        if (m_servicePresent)
            logInfo(line);
        else
            logCritical(line);
    }
    if (m_servicePresent)
        return;
    // The error flag is set before the start-up step runs, so that step tells the pages about the
    // missing service.
    m_serviceError = true;
    m_serviceController->forceQuit();
    // Stops the service link and runs the start-up step now rather than waiting for a connection
    // status that cannot arrive.
    onInitialConnectionStatusChanged();
}

void Application::applyStartMinimized()
{
    QWindow* window = mainWindow();
    // Without pages there is no window to show or hide.
    if (!window)
        return;
    switch (m_settings->startMinimized()) {
    case StartMinimized::ToTaskBar:
        window->showMinimized();
        break;
    case StartMinimized::InSystemTray:
        window->hide();
        break;
    default:
        window->show();
        break;
    }
}

void Application::requestWireGuardData()
{
    // No stored credentials, or theme editor mode, means no request.
    if (!m_settings->vaildCredentials() || m_env->themeEditorMode())
        return;
    // Old account data is cleared first, so the tunnel configuration stays empty until the new
    // data arrives.
    wireGuardAccountData().clear();
    m_networkApi->requestWireGuardAccount(m_settings->userName(), m_settings->password());
}

QWindow* Application::mainWindow() const
{
    return m_mainWindow;
}

// Calls a function of a QML object, the main window by default, with up to two arguments. Three or
// more arguments invoke nothing and return false. The function's return value is taken as a
// QVariant and not used.
bool Application::invokePage(const QString& function, QObject* target, const QVariantList& arguments)
{
    if (!target)
        target = mainWindow();
    if (!target) {
        logCritical(QStringLiteral("Cannot get parent window"));
        return false;
    }
    const QByteArray name = function.toUtf8();
    QVariant result;
    bool invoked = false;
    switch (arguments.size()) {
    case 0:
        invoked = QMetaObject::invokeMethod(target, name.constData(), Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        invoked = QMetaObject::invokeMethod(target, name.constData(), Q_RETURN_ARG(QVariant, result),
                                            Q_ARG(QVariant, arguments.at(0)));
        break;
    case 2:
        invoked =
            QMetaObject::invokeMethod(target, name.constData(), Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, arguments.at(0)), Q_ARG(QVariant, arguments.at(1)));
        break;
    default:
        break;
    }
    if (!invoked)
        logCritical(QStringLiteral("Cannot invoke method '%1'").arg(function));
    return invoked;
}

// Loads a window of the shared pages; null when the file produced no object.
QObject* Application::loadWindow(const QString& page)
{
    const int before = m_engine->rootObjects().size();
    m_engine->load(QUrl(QStringLiteral("qrc:/qml/%1").arg(page)));
    const QList<QObject*> objects = m_engine->rootObjects();
    // A load that fails adds no root object, so the count does not grow and null is returned.
    return objects.size() > before ? objects.last() : nullptr;
}

void Application::showCriticalError(const QString& text)
{
    logCritical(text);
    QObject* window = loadWindow(QStringLiteral("shared/CriticalMessageWindow.qml"));
    // With no window to show the error in, the client exits with -1.
    if (!window) {
        exitEventLoopWithError();
        return;
    }
    invokePage(QStringLiteral("setMessage"), window, {text});
}

void Application::showNotificationAboutNewVersion(const QString& version)
{
    // An empty version means nothing new, and no window opens.
    if (version.isEmpty())
        return;
    QObject* window = loadWindow(QStringLiteral("shared/NewVersionNotificationWindow.qml"));
    if (!window) {
        exitEventLoopWithError();
        return;
    }
    invokePage(QStringLiteral("setVersion"), window, {version});
}

void Application::loginPassed()
{
    if (m_systemTray)
        m_systemTray->setLoggedIn(true);
}

void Application::logout()
{
    // A fresh empty account replaces the old one; the tariff plans, the stored login and the
    // WireGuard data all go too.
    delete m_account;
    m_account = new Account(this);
    m_networkApi->clearTariffPlans();
    m_settings->logout();
    wireGuardAccountData().clear();
    if (m_systemTray)
        m_systemTray->setLoggedIn(false);
    invokePage(QStringLiteral("gotoLoginPage"));
}

void Application::setFavorite(const QString& serverId, bool set)
{
    // All three server lists and the core mark the server, so every view agrees.
    for (ServerListModel* model : {m_recommendedModel, m_serverListModel, m_recentModel})
        model->setFavorite(serverId, set);
    m_vpnCore->updateFavorite(serverId, set);
}

bool Application::wireGuardIsSupported() const
{
    return GeneralSettings::Context::current().wireGuardSupported;
}

bool Application::updateEnabled() const
{
    // Also false once teardown has deleted the updater.
    return m_update && m_update->isEnabled();
}

void Application::checkForNewUpdate()
{
    if (m_update && m_settings->autoUpdateEnabled())
        m_update->check();
}

void Application::startUpdateProcess()
{
    // The updater starts only when it is enabled; the client then quits as if Exit had been
    // chosen.
    if (!updateEnabled())
        return;
    qputenv("QT_SCALE_FACTOR", "1.0");
    m_update->startUpdate();
    onExitActionClicked();
}

void Application::onLanguageChanged(const QString& language)
{
    m_translation->apply(language);
    m_engine->retranslate();
    if (m_systemTray) {
        m_systemTray->retranslate();
        // Before the first state arrives, the tray shows Disconnected rather than Unknown.
        m_systemTray->updateState(m_lastState == ConnectionState::Unknown ? ConnectionState::Disconnected
                                                                          : m_lastState);
    }
    emit m_env->languageChanged();
}

void Application::onInitialConnectionStatusChanged()
{
    // Runs only once, whether the service link reports its status, the service is found missing,
    // or theme editor mode calls it directly.
    if (m_initialStatusHandled)
        return;
    m_initialStatusHandled = true;
    m_vpnCore->resetProtectionState();
    m_networkApi->doRequests();
    // In the classic view the update check follows the start-up step when automatic updates are
    // on.
    if (m_options.classicView && m_settings->autoUpdateEnabled())
        checkForNewUpdate();
    if (m_serviceError && !m_env->themeEditorMode())
        invokePage(QStringLiteral("setCriticalServiceError"));
    emit startUpDoneChanged();
}

void Application::onLastPingRequestFinished(const QStringList& data)
{
    // The recommended list is built from the ping results against the full server list, up to
    // RecommendedServerCount entries.
    m_recommendedModel->setServerList(
        recommendedServers(data, m_serverListModel->allServers(), RecommendedServerCount));
}

void Application::onRequestLoginFinished(const QString& errorMessage)
{
    // Only a login without an error asks for the WireGuard account.
    if (errorMessage.isEmpty())
        requestWireGuardData();
}

void Application::onRequestServerListFinished(const Servers& servers)
{
    if (servers.isEmpty()) {
        // An empty list is retried after ServerListRetryMs rather than shown.
        QTimer::singleShot(ServerListRetryMs, m_networkApi, &NetworkApi::requestServerList);
        return;
    }
    m_serverListModel->createServerList(servers);
    m_recentModel->createRecentServerList(servers);
    QStringList addresses;
    for (const Server& server : servers)
        addresses.append(server.ip);
    // No entry of split tunnelling may take a VPN server out of the tunnel.
    m_splitTunnelingModel->setTunnelAddresses(
        SplitTunnelingRules::addressesOf(ConnectionParameters().vpnDnsSettings.servers() + addresses));
    // Pinging every server leads to onLastPingRequestFinished, which fills the recommended list.
    m_multiPing->sendRequest(addresses);
}

// The pages hand the core every server the user picks; the stored one, which the
// models announce when the server list arrives, reaches it here. The automatic
// connection needs both the account and the server, whichever comes last.
void Application::onServerIpAnnounced(const QString& serverIp)
{
    // Ignored when the address is empty, when the core is busy, or when a server was already
    // chosen.
    if (serverIp.isEmpty() || !m_vpnCore->isIdle() ||
        !m_vpnCore->vpnConnectionInfo()->selectedServerIp().isEmpty())
        return;
    // The sender is null when this is called directly rather than through a signal, and then the
    // location text is empty.
    const auto* model = qobject_cast<ServerListModel*>(sender());
    m_vpnCore->setVpnServerIp(serverIp, model ? model->locationText() : QString());
    // The server came last, so the waiting account now lets the core start.
    if (m_account->isValid())
        emit userLogged(true);
}

void Application::onApiRequestWireGuardAccountFinished(const WireGuardAccount& account)
{
    delete m_account;
    // The core is told whether the new account can be used.
    m_account = new Account(account, this);
    emit userLogged(m_account->isValid());
}

void Application::onConnectionStateChanged(ConnectionState::Id state)
{
    if (!m_systemTray)
        return;
    m_systemTray->updateState(state);
    // The tray icon follows every state report, but the tool tip and the message only follow
    // changes.
    if (state == m_lastState)
        return;
    const ConnectionState::Id previous = m_lastState;
    m_lastState = state;
    updateToolTip();
    const QString message = stateMessage(state);
    // The first change, away from Unknown, shows no notification.
    if (m_settings->showNotifications() && previous != ConnectionState::Unknown)
        m_systemTray->showMessage(QString(), message);
}

QString Application::stateMessage(ConnectionState::Id state)
{
    if (state == ConnectionState::Disconnected)
        return tr("Disconnected");
    if (state == ConnectionState::Connected)
        return tr("Connected");
    // Other states give an empty text, which leaves the tool tip empty.
    return QString();
}

// A block that stays after an unasked end says so in the tool tip too.
void Application::updateToolTip()
{
    if (!m_systemTray)
        return;
    if (m_vpnCore->internetBlocked()) {
        m_systemTray->setToolTip(tr("Internet blocked because %1 (%2, server %3)")
                                     .arg(m_vpnCore->internetBlockReason(), m_vpnCore->internetBlockTime(),
                                          m_vpnCore->internetBlockServer()));
        return;
    }
    QString toolTip = stateMessage(m_lastState);
    const Location* location = m_vpnCore->currentLocation();
    // The tool tip names a place only when the connection is up and the location has a country.
    if (m_lastState == ConnectionState::Connected && location && !location->countryCode().isEmpty())
        toolTip += QStringLiteral(": %1").arg(location->countryAndCity());
    m_systemTray->setToolTip(toolTip);
}

void Application::onMessageReceived(const QString&)
{
    logInfo(QStringLiteral("Message to show app on top"));
    onTriggeredClicked();
}

void Application::onTriggeredClicked()
{
    invokePage(QStringLiteral("raiseMainWindow"));
    QWindow* window = mainWindow();
    if (!window)
        return;
    // A window that already stays on top is left alone.
    if (!window->flags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Setting and clearing the flag lifts the window above the others.
        window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
        window->setFlags(window->flags() & ~Qt::WindowStaysOnTopHint);
    }
    window->requestActivate();
}

void Application::onShowMinimizedMessage()
{
    // The notice is skipped when notifications are off, when the desktop session is Ubuntu's, or
    // when there is no tray.
    if (!m_settings->showNotifications() || m_sysInfo->desktopSessionUbuntu() || !m_systemTray)
        return;
    m_systemTray->showMessage(Brand::productName(), Brand::productName() + QLatin1Char(' ') +
                                                        tr("will be keep running in background"));
}

void Application::onExitActionClicked()
{
    // Updates and the tray are turned off first, so neither acts while the client shuts down.
    if (m_update)
        m_update->disable();
    if (m_systemTray)
        m_systemTray->setEnabled(false);
    QCoreApplication::quit();
}

// Gives a running connection up to DisconnectWaitSteps × DisconnectWaitStepMs to end.
void Application::waitForDisconnection()
{
    // An idle core needs no wait.
    if (m_vpnCore->isIdle())
        return;
    logInfo(QStringLiteral("Waiting for a disconnection.."));
    if (QWindow* window = mainWindow())
        window->hide();
    m_vpnCore->disconnectFromVpn();
    for (int step = 0; step < DisconnectWaitSteps && !m_vpnCore->isIdle(); ++step) {
        // Handles pending events, except user input, so the core can see the connection end while
        // the window stays hidden.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(DisconnectWaitStepMs);
    }
}

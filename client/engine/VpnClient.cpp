/*
 * Carries the shared parts of a connection attempt for the protocol clients that derive from it. A
 * subclass starts the management server with startCommunicationServer and fills a temporary copy
 * of its template through prepareConfig and processConfig. It feeds the tunnel program's lines to
 * checkTransitionLine, whose single-shot watchdog moves the attempt to Error and disconnects when
 * no progress comes for TransitionTimeoutMs. The attempt ends through onTunnelProcessEnded or
 * onTunnelProgramFailed, and setState emits connectionStateChanged only when the state actually
 * changes.
 */
#include "VpnClient.h"

#include "ServiceProcess.h"
#include "TcpServer.h"
#include "Utils.h"
#include "VpnProcess.h"

#include <QCoreApplication>
#include <QDebug>

VpnClient::VpnClient(const QString& processName, int firstManagementPort, QObject* parent)
    : QObject(parent), m_processName(processName), m_managementServer(new TcpServer(this)),
      m_process(new VpnProcess(processName, this)), m_firstManagementPort(firstManagementPort),
      m_transitionTimer(this), m_adapterTool(new ServiceProcess(QStringLiteral("netadapt"), this))
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<ConnectionState::Id>();
    qRegisterMetaType<DnsSettings>();
    m_transitionTimer.setObjectName(QStringLiteral("transitionTimer"));
    // Single-shot: each transition line rearms it, and silence for the whole interval fires the
    // timeout once.
    m_transitionTimer.setSingleShot(true);
    m_transitionTimer.setInterval(TransitionTimeoutMs);
    connect(&m_transitionTimer, &QTimer::timeout, this, &VpnClient::onTransitionLineTimerTimeout);
    connect(m_process, &ServiceProcess::failed, this, &VpnClient::onTunnelProgramFailed);
}

VpnClient::~VpnClient() = default;

bool VpnClient::supportsKillSwitch() const
{
    return true;
}

ConnectionParameters VpnClient::parameters() const
{
    return m_parameters;
}

void VpnClient::setParameters(const ConnectionParameters& parameters)
{
    m_parameters = parameters;
}

bool VpnClient::prepareConfig()
{
    const QString templatePath = configTemplatePath();
    // A subclass without a template gives an empty path, and no file is made.
    if (templatePath.isEmpty())
        return false;

    // The template is copied into a temporary file held by m_configFile; deleteConfigFile or a
    // later prepareConfig drops it.
    m_configFile = Utils::localCopy(templatePath);
    if (!m_configFile || !m_configFile->isOpen()) {
        m_configFile.reset();
        logCritical(QStringLiteral("Config does not exist or empty!"));
        return false;
    }

    QString text = QString::fromUtf8(m_configFile->readAll());
    processConfig(text);
    const QByteArray content = text.toLatin1();
    // The file is rewound and emptied before writing, so no tail of the template remains after a
    // shorter text; a short write or a failed flush also returns false.
    if (!m_configFile->seek(0) || !m_configFile->resize(0) ||
        m_configFile->write(content) != content.size() || !m_configFile->flush()) {
        // A half-written file must not reach openvpn.
        m_configFile.reset();
        logCritical(QStringLiteral("Config does not exist or empty!"));
        return false;
    }
    return true;
}

// Does nothing here; a subclass overrides it to edit the template text in place.
void VpnClient::processConfig(QString&) {}

QString VpnClient::configFilePath() const
{
    return m_configFile ? m_configFile->fileName() : QString();
}

bool VpnClient::sendQuit()
{
    // Without an open management client the signal cannot be sent, so the caller gets false.
    if (!m_managementServer->isClientOpen())
        return false;
    // openvpn's management interface takes "signal SIGTERM" as a request to shut down; the command
    // ends in CRLF.
    const bool sent = m_managementServer->writeData("signal SIGTERM\r\n") > 0;
    // Set even when the write failed, so TcpServer logs the close that follows as expected.
    m_managementServer->setClosingExpected(true);
    logInfo(QStringLiteral("Sent TERM signal, status: '%1'").arg(Utils::boolText(sent)));
    return sent;
}

void VpnClient::killProcess()
{
    m_process->kill();
}

void VpnClient::onTransitionLineTimerTimeout()
{
    logCritical(
        QStringLiteral("Perhaps you are on a very slow network or your connection settings do not allow "
                       "you to connect. Try changing the server, protocol, or network port."));
    // setState ignores Error when the state already is Error; disconnectFromServer runs either
    // way.
    setState(ConnectionState::Error, QStringLiteral("Unable to connect to the selected VPN server"), false);
    disconnectFromServer();
}

// The runner service refused to start the tunnel program: no process will report
// an end, so the attempt ends here rather than waiting in Connecting for ever.
void VpnClient::onTunnelProgramFailed(QString reason)
{
    m_transitionTimer.stop();
    logCritical(QStringLiteral("The service did not start '%1': %2").arg(m_processName, reason));
    // When the user had already asked to disconnect, the failure ends in Disconnected instead of
    // being reported as an error.
    if (m_disconnectRequested) {
        setState(ConnectionState::Disconnected, QString(), false);
        return;
    }
    m_errorText = tr("The VPN program could not be started (%1)").arg(reason);
    setState(ConnectionState::Error, m_errorText, false);
}

void VpnClient::setState(ConnectionState::Id state, const QString& text, bool critical)
{
    // A repeated state is dropped without a signal, so listeners see only changes.
    if (state == m_state)
        return;
    m_state = state;
    // The same text goes out as both the additional data and the error description.
    emit connectionStateChanged(state, text, critical, text);
}

bool VpnClient::startCommunicationServer()
{
    // The port is kept for managementPort(); 0 means no port of the range was free.
    m_managementPort = m_managementServer->listen(m_managementHost, m_firstManagementPort);
    if (m_managementPort == 0) {
        setState(ConnectionState::Error, tr("Can't start communication server!"), false);
        return false;
    }
    return true;
}

void VpnClient::switchIpv6()
{
    // Starts the adapter tool with --ipv6 enable or disable, following the connection's
    // ipv6Enabled setting.
    m_adapterTool->startProgram(
        {QCoreApplication::applicationDirPath() + QStringLiteral("/netadapt.exe"), QStringLiteral("--ipv6"),
         m_parameters.ipv6Enabled ? QStringLiteral("enable") : QStringLiteral("disable")});
}

bool VpnClient::checkTransitionLine(const QString& line)
{
    for (const QString& transition : transitionLines()) {
        // Substring match: a line that contains any entry of transitionLines restarts the full
        // timeout.
        if (line.contains(transition)) {
            m_transitionTimer.start();
            return true;
        }
    }
    // Only a move to another state is progress: log lines keep coming while
    // openvpn retries a server that refuses it, and must not hold off the watchdog.
    if (line.startsWith(QStringLiteral(">STATE:")))
        m_transitionTimer.stop();
    return false;
}

void VpnClient::onTunnelProcessEnded(int exitCode)
{
    // A second end report after Disconnected, or one that comes during destruction, changes
    // nothing.
    if (m_state == ConnectionState::Disconnected) {
        logInfo(QStringLiteral("Already in disconnected state"));
        return;
    }
    if (m_destroying)
        return;

    logInfo(QStringLiteral("Process finished with code: %1").arg(exitCode));
    // A non-zero code replaces any earlier error text with "CrashExit"; a zero code keeps whatever
    // m_errorText already held.
    if (exitCode != 0)
        m_errorText = QStringLiteral("CrashExit");
    setState(ConnectionState::Disconnected, m_errorText, false);
    // Disconnected is always emitted first, so listeners see the drop before the Reconnecting
    // state that asks for a new attempt.
    if (!m_disconnectRequested && m_parameters.autoReconnectionOnError) {
        logInfo(QStringLiteral("Reconnecting..."));
        setState(ConnectionState::Reconnecting, QString(), true);
    }
}

void VpnClient::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

void VpnClient::logWarning(const QString& text) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + text;
}

void VpnClient::logCritical(const QString& text) const
{
    qCritical().noquote() << objectName() + QStringLiteral(": ") + text;
}

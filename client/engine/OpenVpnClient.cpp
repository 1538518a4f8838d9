/*
 * Runs openvpn for the OpenVPN UDP, TCP and Stealth protocols and follows it through its
 * management interface. connectToServer checks the parameters and either starts openvpn directly
 * or starts stunnel first, whose started signal then calls startOpenVpn. startOpenVpn fills the
 * config template from m_parameters and launches the process with the management options.
 * Management lines are classified by ManagementEvent::parse and dispatched in
 * handleManagementLine, which answers the credential prompts, reports the address, pushed DNS and
 * byte counts, and sets the state. Shutdown sends a quit command or kills the process, and
 * m_sigTermTimer covers an exit that openvpn announces but whose end is never reported.
 */
#include "OpenVpnClient.h"

#include "ApplicationPaths.h"
#include "EngineResources.h"
#include "ManagementEvent.h"
#include "ServiceProcess.h"
#include "Stunnel.h"
#include "TcpServer.h"
#include "Utils.h"
#include "VpnProcess.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString GeneralTemplate = QStringLiteral(":/resources/config/openvpn/general.ovpn");
const QString StealthTemplate = QStringLiteral(":/resources/config/stunnel/stunnel.ovpn");
const int VerbosityLevel = 3;

// The management dialect reads a quoted parameter with backslash escapes.
QString quotedParameter(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A command is one line: a line break in a credential would end it early and
// turn the rest into a command of its own.
bool fitsOnOneLine(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) &&
           !value.contains(QChar(0));
}

// The openvpn log is deleted at the first start in the life of the program only;
// later attempts append to it.
bool s_openVpnStartedBefore = false;

} // namespace

OpenVpnClient::OpenVpnClient(QObject* parent)
    : VpnClient(QStringLiteral("openvpn"), FirstManagementPort, parent), m_sigTermTimer(this),
      m_stunnel(new Stunnel(this))
{
    // Registers the compiled-in templates that configTemplatePath names, before any connection
    // reads them.
    EngineResources::initialize();
    setObjectName(QStringLiteral("OpenVpnClient"));
    m_sigTermTimer.setObjectName(QStringLiteral("sigTermTimer"));
    connect(m_process, &ServiceProcess::started, this, &OpenVpnClient::onOpenVpnProcessStarted);
    connect(m_process, &ServiceProcess::finished, this, &OpenVpnClient::onOpenVpnProcessFinished);
    connect(m_managementServer, &TcpServer::readyRead, this,
            &OpenVpnClient::onReadyReadDataFromManagementInterface);
    connect(m_stunnel, &Stunnel::started, this, &OpenVpnClient::onStunnelStarted);
    connect(&m_sigTermTimer, &QTimer::timeout, this, &OpenVpnClient::openVpnStateSigTermHandlerTimerEvent);
}

OpenVpnClient::~OpenVpnClient()
{
    // The object is marked as being destroyed, and reconnection on error is switched off, before
    // the disconnect below.
    m_destroying = true;
    m_parameters.autoReconnectionOnError = false;
    if (m_process->state() == ServiceProcess::Running) {
        OpenVpnClient::disconnectFromServer();
        // The management connection goes with this object: what was written to it
        // must leave now, or openvpn never gets the quit command.
        m_managementServer->flush();
    }
}

bool OpenVpnClient::connectToServer()
{
    // Any earlier attempt is torn down first, with its timer and error text cleared, so the checks
    // below see nothing left over from it.
    m_sigTermTimer.stop();
    m_errorText.clear();
    disconnectFromServer();

    if (m_parameters.serverAddress.isEmpty())
        return failToStart(tr("OpenVPN server is empty!"));
    if (!QFile::exists(executablePath()))
        return failToStart(QStringLiteral("OpenVPN executable '%1' does not exists").arg(executablePath()));
    // A credential that would break the one-line command is handled as a wrong username or
    // password: the state becomes Error, reconnection is off, and openvpn is never started.
    if (!fitsOnOneLine(m_parameters.userName) || !fitsOnOneLine(m_parameters.password)) {
        handleVerificationFailed();
        return false;
    }

    // Stealth only starts stunnel here; openvpn follows in onStunnelStarted once stunnel reports
    // success.
    if (m_parameters.protocol == NetworkProtocol::Stealth)
        m_stunnel->start(m_parameters.serverAddress);
    else
        startOpenVpn();
    return true;
}

bool OpenVpnClient::failToStart(const QString& text)
{
    // Sets the Error state and returns false, so callers can end with return failToStart(...).
    m_errorText = text;
    logCritical(m_errorText);
    setState(ConnectionState::Error, m_errorText, false);
    return false;
}

bool OpenVpnClient::disconnectFromServer()
{
    m_transitionTimer.stop();
    // Recorded before the process is stopped; startOpenVpn clears it again for the next attempt.
    m_disconnectRequested = true;

    const int processState = m_process->state();
    // Acts only when the executable is present and the process was requested or is running; if the
    // quit command cannot be sent, the process is killed instead.
    if (Utils::isProgramPresent(executablePath()) &&
        (processState == ServiceProcess::StartRequested || processState == ServiceProcess::Running)) {
        if (!sendQuit())
            killProcess();
    }
    if (m_parameters.protocol == NetworkProtocol::Stealth)
        m_stunnel->stop();
    // Disconnecting is set only from an active state; Disconnected and Reconnecting are left as
    // they are.
    if (m_state != ConnectionState::Disconnecting && m_state != ConnectionState::Disconnected &&
        m_state != ConnectionState::Reconnecting)
        setState(ConnectionState::Disconnecting, QString(), false);
    return true;
}

void OpenVpnClient::processConfig(QString& text)
{
    // For Stealth, only <ADDITIONAL_DATA> is replaced; the server, protocol, port and management
    // placeholders are filled for UDP and TCP only, OpenVpnTcp giving tcp and OpenVpnUdp giving
    // udp.
    if (m_parameters.protocol != NetworkProtocol::Stealth) {
        const bool tcp = m_parameters.protocol == NetworkProtocol::OpenVpnTcp;
        text.replace(QStringLiteral("<SERVER>"), m_parameters.serverAddress);
        text.replace(QStringLiteral("<PROTOCOL>"), tcp ? QStringLiteral("tcp") : QStringLiteral("udp"));
        text.replace(QStringLiteral("<PORT>"), QString::number(m_parameters.port));
        text.replace(QStringLiteral("<MANAGEMENT_PORT>"), QString::number(m_managementPort));
    }
    QString additionalData;
    for (const QString& directive : additionalDirectives())
        additionalData += directive + QStringLiteral("\r\n");
    text.replace(QStringLiteral("<ADDITIONAL_DATA>"), additionalData);
}

QStringList OpenVpnClient::additionalDirectives() const
{
    QStringList directives = {
        QStringLiteral("verb %1").arg(VerbosityLevel),
        QStringLiteral("register-dns"),
        QStringLiteral("dhcp-renew"),
        QStringLiteral("block-outside-dns"),
    };
    // The replay directives go only with UDP.
    if (m_parameters.protocol == NetworkProtocol::OpenVpnUdp)
        directives << QStringLiteral("mute-replay-warnings") << QStringLiteral("replay-window 256");
    // With IPv6 off, the IPv6 address, routes and default route the server pushes are filtered
    // out.
    if (!m_parameters.ipv6Enabled) {
        directives << QStringLiteral("pull-filter ignore ifconfig-ipv6")
                   << QStringLiteral("pull-filter ignore route-ipv6")
                   << QStringLiteral("pull-filter ignore 'redirect-gateway ipv6'");
    }
    // Custom DNS servers replace the pushed ones: both pushed DNS options are filtered, and each
    // custom server is added as its own dhcp-option.
    if (m_parameters.dnsSettings.isValid()) {
        directives << QStringLiteral("pull-filter ignore 'dhcp-option DNS'")
                   << QStringLiteral("pull-filter ignore 'dhcp-option DNS6'");
        for (const QString& server : m_parameters.dnsSettings.servers())
            directives << QStringLiteral("dhcp-option DNS %1").arg(server.trimmed());
    }
    // openvpn resolves net_gateway to the route the machine had before the tunnel.
    for (const Ipv4Range& range : m_parameters.excludedRanges())
        directives << QStringLiteral("route %1 %2 net_gateway")
                          .arg(Ipv4Range::addressText(range.address()), range.netmaskText());
    return directives;
}

QString OpenVpnClient::executablePath() const
{
    // <application folder>/openvpn/<processor folder>/bin/<executable name>.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/%1/%2/bin/%3")
               .arg(m_processName, ApplicationPaths::processorFolder(), Utils::executableName(m_processName));
}

QString OpenVpnClient::configTemplatePath() const
{
    switch (m_parameters.protocol) {
    case NetworkProtocol::OpenVpnUdp:
    case NetworkProtocol::OpenVpnTcp:
        return GeneralTemplate;
    case NetworkProtocol::Stealth:
        return StealthTemplate;
    // Any other protocol yields an empty path after a critical log line.
    default:
        logCritical(QStringLiteral("Unknown protocol"));
        return QString();
    }
}

QStringList OpenVpnClient::transitionLines() const
{
    return {QStringLiteral("WAIT,,,,,,"), QStringLiteral("TCP_CONNECT,,,,,,")};
}

void OpenVpnClient::onOpenVpnProcessStarted()
{
    m_managementServer->expectProcess(m_process->processId());
}

void OpenVpnClient::onOpenVpnProcessFinished(int exitCode)
{
    // Runs on every end of openvpn, the one the timeout handler reports included: the config file
    // is deleted and the timer stopped before onTunnelProcessEnded handles the exit code.
    deleteConfigFile();
    m_sigTermTimer.stop();
    onTunnelProcessEnded(exitCode);
}

void OpenVpnClient::onReadyReadDataFromManagementInterface()
{
    while (m_managementServer->canReadLine()) {
        // Lines are simplified, the form ManagementEvent::parse expects, and blank lines are
        // skipped.
        const QString line = m_managementServer->readLine().simplified();
        if (line.isEmpty())
            continue;
        // A transition line only arms the watchdog. The lines after it are read
        // now: openvpn often sends its whole handshake in one burst and then falls
        // silent, so leaving them for the next readyRead would let the watchdog end
        // a connection that has succeeded.
        if (checkTransitionLine(line))
            continue;
        // Byte count lines are kept out of the log, as "bytecount 1" makes openvpn send one every
        // second.
        if (!line.contains(QStringLiteral(">BYTECOUNT")))
            logInfo(line);
        handleManagementLine(line);
    }
}

void OpenVpnClient::onStunnelStarted(bool success)
{
    if (success)
        startOpenVpn();
    else
        logCritical(QStringLiteral("Critical error, can't start Stealth mode properly"));
}

void OpenVpnClient::openVpnStateSigTermHandlerTimerEvent()
{
    // openvpn announced its exit, but no end was reported within SigTermTimeoutMs: the process is
    // killed if still present, and its end is handled as exit code 0.
    logInfo(QStringLiteral("Timeout while waiting for notification from openvpn process.."));
    const bool present = Utils::isProgramPresent(executablePath());
    logInfo(QStringLiteral("Checking if openvpn process is running: %1").arg(Utils::boolText(present)));
    if (present)
        killProcess();
    onOpenVpnProcessFinished(0);
}

void OpenVpnClient::startOpenVpn()
{
    // Either step failing returns before the state changes and before any process starts.
    if (!startCommunicationServer())
        return;
    if (!prepareConfig())
        return;
    switchIpv6();
    m_disconnectRequested = false;
    // Cleared so that handleAssignedAddress takes the first address of this attempt.
    m_internalIp.clear();

    const QString logFile = openVpnLogFile();
    if (!s_openVpnStartedBefore) {
        s_openVpnStartedBefore = true;
        QFile::remove(logFile);
    }

    // --management-query-passwords has openvpn ask for the credentials over the management link.
    // --management-client has it connect out to the management server at m_managementHost and
    // m_managementPort.
    const QStringList commandLine = {executablePath(),
                                     QStringLiteral("--config"),
                                     configFilePath(),
                                     QStringLiteral("--management"),
                                     m_managementHost,
                                     QString::number(m_managementPort),
                                     QStringLiteral("--management-query-passwords"),
                                     QStringLiteral("--management-client"),
                                     QStringLiteral("--log-append"),
                                     logFile};
    setState(ConnectionState::Connecting, QString(), false);
    m_process->startProgram(commandLine);
}

QString OpenVpnClient::openVpnLogFile() const
{
    return ApplicationPaths::logFilePath(LogFile::OpenVpnService);
}

void OpenVpnClient::handleManagementLine(const QString& line)
{
    const ManagementEvent event = ManagementEvent::parse(line);
    for (const QString& warning : event.warnings)
        logWarning(warning);
    switch (event.kind) {
    case ManagementEvent::InterfaceReady:
        writeCommand("state on\n", QStringLiteral("Send 'state on'"));
        writeCommand("log on\n", QStringLiteral("Send 'log on'"));
        break;
    case ManagementEvent::CredentialsRequested:
        // Sent as username 'Auth' followed by the quoted, escaped name; the password goes only
        // once openvpn confirms the user name.
        writeCommand("username 'Auth' " + quotedParameter(m_parameters.userName).toUtf8() + "\n",
                     QStringLiteral("Sent username: ") + m_parameters.userName);
        break;
    case ManagementEvent::UserNameAccepted:
        writeCommand("password 'Auth' " + quotedParameter(m_parameters.password).toUtf8() + "\n",
                     QStringLiteral("Sent password: ***"));
        break;
    case ManagementEvent::VerificationFailed:
        handleVerificationFailed();
        break;
    case ManagementEvent::PushReply:
        handlePushReply(event);
        break;
    case ManagementEvent::AddressAssigned:
        handleAssignedAddress(event.address);
        break;
    case ManagementEvent::Connected:
        handleConnected();
        break;
    case ManagementEvent::Exiting:
        handleExiting();
        break;
    case ManagementEvent::Other:
        break;
    }
    // Byte counts are applied after the switch; parse sets them only for kinds that announce no
    // state.
    if (event.hasByteCount)
        updateByteCount(event.received, event.sent);
}

void OpenVpnClient::handleVerificationFailed()
{
    m_errorText = tr("Error: Wrong Username/Password");
    logCritical(m_errorText);
    // Reconnection is switched off so that a reconnect does not retry the rejected credentials.
    m_parameters.autoReconnectionOnError = false;
    setState(ConnectionState::Error, m_errorText, true);
}

void OpenVpnClient::handlePushReply(const ManagementEvent& event)
{
    if (event.pushedIpv4Dns.isEmpty() || event.pushedIpv6Dns.isEmpty())
        return;
    // With custom DNS set, those servers are reported instead of the pushed ones, with no IPv6
    // servers.
    if (m_parameters.dnsSettings.isValid()) {
        emit dnsServerAddressesPushed(m_parameters.dnsSettings, DnsSettings());
        return;
    }
    // The pushed IPv6 server is passed on only with IPv6 enabled; otherwise an empty DnsSettings
    // goes with the IPv4 one.
    const QString ipv6Dns = m_parameters.ipv6Enabled ? event.pushedIpv6Dns : QString();
    emit dnsServerAddressesPushed(DnsSettings({event.pushedIpv4Dns}),
                                  ipv6Dns.isEmpty() ? DnsSettings() : DnsSettings({ipv6Dns}));
}

// The first address of the connection counts; openvpn repeats it on renegotiation.
void OpenVpnClient::handleAssignedAddress(const QString& address)
{
    if (!m_internalIp.isEmpty())
        return;
    m_internalIp = address;
    emit assignedInternalIp(m_internalIp);
}

void OpenVpnClient::handleConnected()
{
    // From here on, openvpn sends a byte count every second, which reaches updateByteCount.
    writeCommand("bytecount 1\n", QStringLiteral("Send 'bytecount'"));
    setState(ConnectionState::Connected, QString(), false);
}

void OpenVpnClient::handleExiting()
{
    logInfo(QStringLiteral("OpenVPN process is exiting, waiting for notification.."));
    // Starts the wait that openVpnStateSigTermHandlerTimerEvent ends if the process end is not
    // reported in time; onOpenVpnProcessFinished stops it.
    m_sigTermTimer.start(SigTermTimeoutMs);
}

void OpenVpnClient::updateByteCount(quint64 received, quint64 sent)
{
    m_statistics.received = received;
    m_statistics.sent = sent;
    emit byteCountChanged(received, sent);
}

void OpenVpnClient::writeCommand(const QByteArray& command, const QString& logText)
{
    // Each command already ends with its newline. The separate log text keeps the password out of
    // the log.
    m_managementServer->writeData(command.constData());
    logInfo(logText);
}

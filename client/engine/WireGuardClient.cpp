#include "WireGuardClient.h"

#include "ApplicationPaths.h"
#include "Brand.h"
#include "ServiceProcess.h"
#include "SplitTunnelingRules.h"
#include "TcpServer.h"
#include "Utils.h"
#include "VpnProcess.h"
#include "WireGuardLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString ByteCountMarker = QStringLiteral(">BYTECOUNT:");
const QString StatePrefix = QStringLiteral(">STATE:");
const int ConfigBaseNameLength = 13;

// The numbered fall-back names continue from the last one taken.
int s_configFileNumber = 1;

quint64 unitFactor(const QString& unit, bool* known)
{
    static const QStringList units = {QStringLiteral("B"), QStringLiteral("KiB"), QStringLiteral("MiB"),
                                      QStringLiteral("GiB"), QStringLiteral("TiB")};
    const int index = units.indexOf(unit);
    *known = index >= 0;
    return *known ? quint64(1) << (10 * index) : 0;
}

// The tunnel routes what its peer allows: the addresses kept outside are left out.
QString allowedIps(const ConnectionParameters& parameters)
{
    QStringList prefixes;
    for (const Ipv4Range& range : SplitTunnelingRules::complement(parameters.excludedRanges()))
        prefixes << range.toString();
    return prefixes.join(QStringLiteral(", "));
}

} // namespace

WireGuardClient::WireGuardClient(QObject* parent)
    : VpnClient(QStringLiteral("wgkeeper"), FirstManagementPort, parent), m_logger(new WireGuardLogger(this))
{
    setObjectName(QStringLiteral("WireGuardClient"));
    connect(m_process, &ServiceProcess::finished, this, &WireGuardClient::onWireGuardProcessFinished);
    connect(m_process, &ServiceProcess::started, this, &WireGuardClient::onWireGuardProcessStarted);
    connect(m_managementServer, &TcpServer::readyRead, this,
            &WireGuardClient::onReadyReadDataFromManagementInterface);
    connect(m_managementServer, &TcpServer::socketError, this, &WireGuardClient::onSocketError);
    connect(m_logger, &WireGuardLogger::lineReaded, this, &WireGuardClient::onWireGuardLoggerLineReaded);
}

WireGuardClient::~WireGuardClient()
{
    m_destroying = true;
    m_parameters.autoReconnectionOnError = false;
    const int processState = m_process->state();
    if (processState == ServiceProcess::StartRequested || processState == ServiceProcess::Running)
        WireGuardClient::disconnectFromServer();
}

QString WireGuardClient::configText(const ConnectionParameters& parameters,
                                    const WireGuardAccountData& account)
{
    if (!account.isComplete())
        return QString();
    const DnsSettings& dns =
        parameters.dnsSettings.isValid() ? parameters.dnsSettings : parameters.vpnDnsSettings;
    return QStringList{
        QStringLiteral("[Interface]"), QStringLiteral("PrivateKey = %1").arg(account.privateKey),
        QStringLiteral("Address = %1/32").arg(account.address),
        QStringLiteral("DNS = %1").arg(dns.servers().join(QLatin1Char(','))), QString(),
        QStringLiteral("[Peer]"), QStringLiteral("PublicKey = %1").arg(account.serverPublicKey),
        QStringLiteral("AllowedIPs = %1").arg(allowedIps(parameters)),
        QStringLiteral("Endpoint = %1:%2").arg(parameters.serverAddress).arg(ServerPort),
        // A tunnel shakes hands only when it has something to send: the
        // keepalive makes it do so at once, and the tunnel service reports
        // Connected only after a handshake.
        QStringLiteral("PersistentKeepalive = %1").arg(KeepaliveSeconds), QString()}
        .join(QLatin1Char('\n'));
}

QString WireGuardClient::configBaseName()
{
    return (QStringLiteral("wg-") + Brand::id()).left(ConfigBaseNameLength);
}

QString WireGuardClient::freeConfigFilePath(const QString& folder)
{
    const QString base = folder + QLatin1Char('/') + configBaseName();
    const QString plain = base + QStringLiteral(".conf");
    if (QFileInfo::exists(plain))
        QFile::remove(plain);
    if (!QFileInfo::exists(plain))
        return plain;
    for (; s_configFileNumber <= LastConfigFileNumber; ++s_configFileNumber) {
        const QString numbered =
            base + QStringLiteral("%1.%2").arg(s_configFileNumber).arg(QStringLiteral("conf"));
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
    return QString();
}

bool WireGuardClient::parseSize(const QString& text, quint64* bytes)
{
    *bytes = 0;
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return false;
    bool numberRead = false;
    bool unitKnown = false;
    const float number = parts.at(0).toFloat(&numberRead);
    const quint64 factor = unitFactor(parts.at(1), &unitKnown);
    if (!numberRead || !unitKnown || number < 0)
        return false;
    // Infinite, not a number or beyond 2^64 bytes is no count; converting it would be undefined.
    const double value = double(number) * double(factor);
    if (!(value < 18446744073709551616.0))
        return false;
    *bytes = quint64(value);
    return true;
}

bool WireGuardClient::connectToServer()
{
    m_errorText.clear();
    m_tunnelName.clear();
    disconnectFromServer();

    if (m_parameters.serverAddress.isEmpty())
        return failToStart(tr("Server name is empty!"));
    if (!QFileInfo::exists(executablePath()))
        return failToStart(QStringLiteral("Executable '%1' does not exists").arg(executablePath()));

    if (startCommunicationServer() && prepareConfig()) {
        switchIpv6();
        m_disconnectRequested = false;
        setState(ConnectionState::Connecting, QString(), false);
        m_process->startProgram({executablePath(), QStringLiteral("--add"), m_configFilePath,
                                 QStringLiteral("--port"), QString::number(m_managementPort)});
    }
    return true;
}

bool WireGuardClient::failToStart(const QString& text)
{
    m_errorText = text;
    logCritical(m_errorText);
    setState(ConnectionState::Error, m_errorText, false);
    return false;
}

bool WireGuardClient::disconnectFromServer()
{
    m_transitionTimer.stop();
    const bool present = Utils::isProgramPresent(executablePath());
    m_disconnectRequested = true;
    m_logger->stopLog();
    // Without a configuration file this object has started no tunnel: a "--remove"
    // now would race with the "--add" that follows it and could end the new tunnel.
    if (present && !m_configFilePath.isEmpty()) {
        // One "--remove" per tunnel: a second one (this object going while the
        // first still runs) could meet the next tunnel, which has the same file
        // and service names.
        if (!m_removeSent)
            sendQuit();
        setState(ConnectionState::Disconnecting, QString(), false);
        logInfo(QStringLiteral("Stopping Windows service"));
    } else {
        setState(ConnectionState::Disconnected, QString(), false);
    }
    return true;
}

bool WireGuardClient::supportsKillSwitch() const
{
    return false;
}

bool WireGuardClient::prepareConfig()
{
    m_tunnelName.clear();
    const QString text = configText(m_parameters, wireGuardAccountData());

    const QString folder = ApplicationPaths::configPath();
    Utils::ensureFolder(folder);
    const QString path = freeConfigFilePath(folder);
    if (path.isEmpty()) {
        logCritical(QStringLiteral("Cannot prepare WireGuard config file"));
        return false;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        logCritical(QStringLiteral("Cannot save WireGuard config file to '%1'").arg(path));
        return false;
    }
    QTextStream stream(&file);
    stream << text;
    stream.flush();
    file.close();
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        // A half-written file must not reach the tunnel service.
        QFile::remove(path);
        logCritical(QStringLiteral("Cannot save WireGuard config file to '%1'").arg(path));
        return false;
    }

    // The file holds the private key: nobody but the privileged tunnel service reads it.
    file.setPermissions(QFileDevice::Permissions());
    m_logger->stopLog();
    const QFileInfo info(path);
    m_configFilePath = path;
    m_removeSent = false;
    m_ringLogPath = info.absolutePath() + QStringLiteral("/log.bin");
    m_tunnelName = info.completeBaseName();
    return true;
}

QString WireGuardClient::configFilePath() const
{
    return m_configFilePath;
}

QString WireGuardClient::executablePath() const
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/wireguard/bin/%2").arg(Utils::executableName(m_processName));
}

QString WireGuardClient::configTemplatePath() const
{
    return QString();
}

QStringList WireGuardClient::transitionLines() const
{
    return {};
}

bool WireGuardClient::sendQuit()
{
    m_managementServer->setClosingExpected(true);
    m_removeSent = true;
    m_process->startProgram({executablePath(), QStringLiteral("--remove"), m_configFilePath});
    return true;
}

void WireGuardClient::onReadyReadDataFromManagementInterface()
{
    while (m_managementServer->canReadLine()) {
        const QString line = m_managementServer->readLine().simplified();
        if (!line.isEmpty() && !handleStatusLine(line))
            return;
    }
}

bool WireGuardClient::handleStatusLine(const QString& line)
{
    if (line.startsWith(ByteCountMarker))
        return updateByteCount(line);

    QString text = line;
    const int prefix = text.indexOf(QStringLiteral("WIREGUARD:"));
    if (prefix >= 0)
        text.remove(prefix, int(qstrlen("WIREGUARD:")));
    logInfo(text);

    if (text.startsWith(StatePrefix + QStringLiteral("CONNECTED")))
        handleConnected();
    else if (text.startsWith(StatePrefix + QStringLiteral("DISCONNECTED")))
        setState(ConnectionState::Disconnected, QString(), false);
    else if (text.startsWith(StatePrefix + QStringLiteral("ERROR")))
        handleErrorState(text);
    return true;
}

bool WireGuardClient::updateByteCount(const QString& line)
{
    const QStringList parts = line.mid(ByteCountMarker.size()).split(QStringLiteral(", "));
    if (parts.size() != 2)
        return false;
    quint64 counts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (!parseSize(parts.at(i), &counts[i]))
            qCritical().noquote() << QStringLiteral("ConnectionStatistics: Parse error, %1").arg(parts.at(i));
    }
    m_statistics.received = counts[0];
    m_statistics.sent = counts[1];
    emit byteCountChanged(m_statistics.received, m_statistics.sent);
    return true;
}

void WireGuardClient::handleErrorState(const QString& line)
{
    // An error text with a colon of its own splits into more parts and is not taken.
    const QStringList parts = line.split(QLatin1Char(':'));
    if (parts.size() == 3)
        m_errorText = parts.at(2);
    // The tunnel service ends after an error, by itself: nothing is left to
    // remove but the file, which holds the private key.
    QFile::remove(m_configFilePath);
    m_configFilePath.clear();
    setState(ConnectionState::Error, m_errorText, true);
}

void WireGuardClient::handleConnected()
{
    // The tunnel service reports no address; the tunnel has the account's. It goes
    // first: the core's Connected step (DNS through the proxy) reads it.
    if (!wireGuardAccountData().address.isEmpty())
        emit assignedInternalIp(wireGuardAccountData().address);
    setState(ConnectionState::Connected, QString(), false);
    m_logger->setLogFile(m_ringLogPath);
    m_logger->readLog();
}

void WireGuardClient::onSocketError(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::RemoteHostClosedError)
        setState(ConnectionState::Disconnected, QString(), false);
}

void WireGuardClient::onWireGuardLoggerLineReaded(QString line)
{
    line.remove(QStringLiteral(" [TUN]"));
    line.remove(QStringLiteral(" [%1]").arg(m_tunnelName));
    logInfo(line);
}

void WireGuardClient::onWireGuardProcessFinished(int exitCode)
{
    if (Utils::isProgramPresent(executablePath())) {
        logInfo(QStringLiteral("Process in running state"));
        return;
    }
    logInfo(QStringLiteral("Process is finished"));
    onTunnelProcessEnded(exitCode);
}

void WireGuardClient::onWireGuardProcessStarted()
{
    logInfo(QStringLiteral("WireGuard process started"));
    // The status link comes from the tunnel's own service, which the service
    // control manager starts under the system's account, not from this process.
    m_managementServer->expectServiceAccount();
}

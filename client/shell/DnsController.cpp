/*
 * Keeps the adapters' DNS in step with the tunnel by queuing runs of the DNS helper through one
 * serial process, each run named by a mode: "vpn", "user", "reset" or "allow". Each run asked for
 * is appended to m_jobs and popped, oldest first, when the process reports it finished or failed,
 * so results are matched to requests by order alone. StatusSettings' DNS flag is set before a
 * "vpn" run and cleared before a "reset", which is what checkStatus reads. loadUserDns has to run
 * before the tunnel switches DNS, since switchToUser replays what it stored.
 */
#include "DnsController.h"

#include "ApplicationPaths.h"
#include "SerialServiceProcess.h"
#include "StatusSettings.h"
#include "VpnConnectionInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {

const QString VpnMode = QStringLiteral("vpn");
const QString UserMode = QStringLiteral("user");
const QString ResetMode = QStringLiteral("reset");
const QString AllowMode = QStringLiteral("allow");

} // namespace

DnsController::DnsController(StatusSettings* statusSettings, QObject* parent)
    : QObject(parent), m_process(new SerialServiceProcess(QStringLiteral("dns"), HelperRunTimeoutMs, this)),
      m_statusSettings(statusSettings)
{
    setObjectName(QStringLiteral("DnsController"));
    connect(m_process, &ServiceProcess::finished, this, &DnsController::onJobFinished);
    connect(m_process, &ServiceProcess::failed, this, &DnsController::onJobFailed);
}

QString DnsController::helperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dns.exe");
}

void DnsController::checkStatus()
{
    // With the flag clear, the adapters are still read: an adapter naming the proxy's servers also
    // counts as left-over state.
    if (!m_statusSettings->dnsActivated()) {
        m_adapters.load();
        if (!adapterHoldsProxyDns())
            return;
    }
    logWarning(QStringLiteral("Detected wrong DNS status"));
    m_wrongStatus = true;
    if (QFile::exists(ApplicationPaths::dnsDataFilePath()))
        logWarning(QStringLiteral("Switching to user DNS settings"));
    else
        logWarning(QStringLiteral("DNS data file doesn't exist, resetting to default values"));
    // The wrong status is recorded and logged even when switching is off; only the repair depends
    // on m_enabled.
    if (!m_enabled)
        return;
    m_statusSettings->setDnsActivated(false);
    startJob(ResetMode, {});
}

bool DnsController::adapterHoldsProxyDns() const
{
    return holdsProxyDns(m_adapters.adapters());
}

bool DnsController::holdsProxyDns(const NetworkConnectionList& adapters)
{
    for (int i = 0; i < adapters.size(); ++i) {
        const NetworkConnection& adapter = adapters.at(i);
        // Only Generic adapters count, so a VPN adapter naming proxy servers does not make this
        // true.
        if (adapter.kind() == AdapterKind::Generic &&
            (adapter.dnsIpv4().isProxy() || adapter.dnsIpv6().isProxy()))
            return true;
    }
    return false;
}

void DnsController::loadUserDns()
{
    m_adapters.load();
    // After a server change the "user" run may still be restoring the adapters:
    // what they hold now can be the VPN's servers.
    if (m_vpnDnsMayBeApplied && !m_userDnsArguments.isEmpty())
        logInfo(QStringLiteral(
            "The adapters may still hold the VPN's DNS servers, keeping the user DNS found before"));
    else
        m_userDnsArguments = m_adapters.userArguments();
    logInfo(QStringLiteral("User DNS: (%1)").arg(m_userDnsArguments.join(QStringLiteral(", "))));
}

QStringList DnsController::userDnsServers() const
{
    QStringList servers;
    // Each argument is "adapter@server,server"; the servers after the first '@' are gathered
    // without repeats, so "A@x,y" and "B@y,z" give x, y, z.
    for (const QString& argument : m_userDnsArguments) {
        const QStringList adapterServers =
            argument.mid(argument.indexOf(QLatin1Char('@')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& server : adapterServers) {
            if (!servers.contains(server))
                servers << server;
        }
    }
    return servers;
}

void DnsController::onDnsServerAddressesPushed(DnsSettings m_dnsVpnSettingsIpv4, DnsSettings)
{
    m_vpnDns = m_dnsVpnSettingsIpv4;
}

void DnsController::switchToVpn(const VpnConnectionInfo& connectionInfo, DnsType::Value dnsType)
{
    // When switching is off nothing runs; without the proxy type or a tunnel address the pushed
    // servers are used, and if none were pushed switchToServers only logs.
    if (!m_enabled)
        return;
    // The tunnel address makes the helper start the DNS proxy in front of it.
    if (dnsType == DnsType::Proxy && !connectionInfo.internalIp().isEmpty())
        switchToServers(DnsSettings({connectionInfo.internalIp()}));
    else
        switchToServers(m_vpnDns);
}

void DnsController::replaceProxyWith(const DnsSettings& servers)
{
    if (!m_enabled)
        return;
    // The helper runs serially, so the "user" run completes before the "vpn" run that follows it;
    // if no user DNS is known, only the second run is asked for.
    switchToUser();
    switchToServers(servers);
}

void DnsController::switchToServers(const DnsSettings& servers)
{
    if (servers.isEmpty()) {
        logWarning(QStringLiteral("No VPN DNS servers known, the adapters keep theirs"));
        return;
    }
    const NetworkConnectionList& adapters = m_adapters.adapters();
    QStringList arguments;
    // Every known adapter gets the same servers, one "id@servers," argument each.
    for (int i = 0; i < adapters.size(); ++i)
        arguments.append(QStringLiteral("%1@%2,%3").arg(adapters.at(i).id(), servers.text(), QString()));
    if (arguments.isEmpty()) {
        logWarning(QStringLiteral("No adapters found, DNS stays as it is"));
        return;
    }
    // The flag is set before the run starts, so checkStatus treats the adapters as switched from
    // here on, whatever the run's outcome.
    m_statusSettings->setDnsActivated(true);
    startJob(VpnMode, arguments);
}

void DnsController::switchToUser()
{
    if (!m_enabled)
        return;
    if (m_userDnsArguments.isEmpty()) {
        logWarning(QStringLiteral("No user DNS known, DNS stays as it is"));
        return;
    }
    startJob(UserMode, m_userDnsArguments);
}

void DnsController::allowName(const QString& name)
{
    logInfo(QStringLiteral("Allow '%1' through the DNS proxy").arg(name));
    m_allowNames.append(name);
    startJob(AllowMode, {name});
}

void DnsController::clearVpnDns()
{
    m_vpnDns = DnsSettings();
}

void DnsController::startJob(const QString& mode, const QStringList& arguments)
{
    // The mode is queued before the process starts so the finished and failed handlers can pair
    // each result with its request; the flag is raised at request time, before the run can change
    // anything.
    m_jobs.append(mode);
    if (mode == VpnMode)
        m_vpnDnsMayBeApplied = true;
    m_process->startProgram(QStringList{helperPath(), mode} + arguments);
}

void DnsController::onJobFinished(int exitCode)
{
    if (m_jobs.isEmpty())
        return;
    const QString mode = m_jobs.takeFirst();
    // A successful non-"vpn" run clears the flag only when no "vpn" run is still queued: with
    // [user, vpn] queued, the user run finishing leaves it set.
    if (mode == AllowMode)
        emit allowFinished(m_allowNames.takeFirst(), exitCode == 0);
    else if (mode != VpnMode && exitCode == 0 && !m_jobs.contains(VpnMode))
        m_vpnDnsMayBeApplied = false;
}

void DnsController::onJobFailed()
{
    if (m_jobs.isEmpty())
        return;
    // A failed "allow" run still pops its name, keeping m_allowNames aligned with the "allow"
    // entries of m_jobs.
    if (m_jobs.takeFirst() == AllowMode)
        emit allowFinished(m_allowNames.takeFirst(), false);
}

void DnsController::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

void DnsController::logWarning(const QString& text) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + text;
}

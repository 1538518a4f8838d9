#include "NetworkInspection.h"

#include "ApplicationPaths.h"
#include "DnsController.h"
#include "DnsManager.h"
#include "DnsProxyProcess.h"
#include "WindowsSystemUtils.h"
#include "WireGuardClient.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const QString TunnelServiceName = QStringLiteral("Orvane VPN-wg-tunnel-service");

// Whether a process of the program runs. The services' programs run with other
// rights than the client, so the process list may give only the system's short
// command name of a program (its first 15 characters), not its path.
bool programRuns(const QString& fileName)
{
    const int shortNameLength = 15;
    const QStringList names = WindowsSystemUtils::runningProcesses(false);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return name == fileName || (name.size() == shortNameLength && fileName.startsWith(name));
    });
}

} // namespace

bool NetworkInspection::openVpnRuns() const
{
    // The launcher in the application folder hands over to the openvpn program.
    return programRuns(QStringLiteral("openvpn.exe")) || programRuns(QStringLiteral("openvpn"));
}

bool NetworkInspection::tunnelServiceRuns() const
{
    const QVector<WindowsSystemUtils::Service> services = WindowsSystemUtils::services();
    return std::any_of(services.cbegin(), services.cend(), [](const WindowsSystemUtils::Service& service) {
        return service.keyName == TunnelServiceName;
    });
}

QStringList NetworkInspection::tunnelConfigurations() const
{
    const QDir folder(ApplicationPaths::configPath());
    QStringList paths;
    const QFileInfoList files =
        folder.entryInfoList({WireGuardClient::configBaseName() + QStringLiteral("*.conf")},
                             QDir::Files | QDir::System, QDir::Time);
    for (const QFileInfo& file : files)
        paths << file.absoluteFilePath();
    return paths;
}

bool NetworkInspection::dnsProxyRuns() const
{
    return programRuns(QFileInfo(DnsProxyProcess::executablePath()).fileName());
}

bool NetworkInspection::dnsSwitchedToVpn() const
{
    const QSettings record(ApplicationPaths::dnsDataFilePath(), QSettings::IniFormat);
    if (!record.value(QStringLiteral("VpnDns/IPv4")).toStringList().isEmpty() ||
        !record.value(QStringLiteral("VpnDns/IPv6")).toStringList().isEmpty())
        return true;
    DnsManager adapters;
    adapters.load();
    return DnsController::holdsProxyDns(adapters.adapters());
}

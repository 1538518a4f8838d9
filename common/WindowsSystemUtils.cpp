/*
 * Windows queries built on a process snapshot, the service control database, the DNS library and
 * the pnputil tool. runningProcesses and services take a fresh snapshot on every call. services
 * joins service records to process names by process id, skipping services without a process or
 * hosted by a shared host. Failures show as an empty result, or as false together with a warning.
 */
#include "WindowsSystemUtils.h"

#include "Utils.h"
#include "host/DnsApi.h"
#include "host/ProcessSnapshot.h"
#include "host/ServiceDatabase.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace WindowsSystemUtils {
namespace {

// Longest full image path the process query takes, as Windows' MAX_PATH.
const int maxImagePath = 260;

void logWarning(const QString& text)
{
    qWarning().noquote() << QStringLiteral("WindowsSystemUtils: ") + text;
}

bool isSystemPseudoProcess(const QString& executableName)
{
    static const QStringList pseudoProcesses{QStringLiteral("system"), QStringLiteral("registry"),
                                             QStringLiteral("memory compression"),
                                             QStringLiteral("system process")};
    // Compared after simplifying and lowering, so " System " also matches.
    return pseudoProcesses.contains(executableName.simplified().toLower());
}

QString imageName(const host::ProcessEntry& process, bool withFullPath)
{
    // Falls back to the bare executable name when the full path is empty or at least maxImagePath
    // characters long.
    if (withFullPath && !process.imagePath.isEmpty() && process.imagePath.size() < maxImagePath)
        return process.imagePath;
    return process.executableName;
}

QHash<qint64, QString> executableNamesById()
{
    QHash<qint64, QString> names;
    // A later entry with the same process id replaces the earlier one.
    for (const host::ProcessEntry& process : host::takeProcessSnapshot())
        names.insert(process.processId, process.executableName);
    return names;
}

bool isSharedServiceHost(const QString& executableName)
{
    // These are exact, case-sensitive names. Services hosted by them are left out of services().
    return executableName == QLatin1String("System Process") ||
           executableName == QLatin1String("svchost.exe");
}

} // namespace

QString findSystemExecutable(const QString& name)
{
    // Example: "pnputil" with WINDIR C:\Windows tries C:\Windows/sysnative/pnputil.exe first, then
    // the system32 path.
    const QString fileName = name.endsWith(QLatin1String(".exe")) ? name : name + QStringLiteral(".exe");
    const QString windowsFolder = qEnvironmentVariable("WINDIR");
    // sysnative exists only for 32-bit processes on 64-bit Windows, where it reaches the 64-bit
    // system folder that system32 is redirected away from. Elsewhere the system32 candidate is the
    // one found.
    const QStringList candidates{QStringLiteral("%1/sysnative/%2").arg(windowsFolder, fileName),
                                 QStringLiteral("%1/system32/%2").arg(windowsFolder, fileName)};
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    qDebug().noquote() << QStringLiteral("WindowsSystemUtils: Can't find specific executable!");
    return QString();
}

QStringList runningProcesses(bool withFullPaths)
{
    QStringList names;
    for (const host::ProcessEntry& process : host::takeProcessSnapshot()) {
        if (!isSystemPseudoProcess(process.executableName))
            names.append(imageName(process, withFullPaths));
    }
    return names;
}

QVector<Service> services()
{
    int error = 0;
    const host::ServiceDatabase database;
    if (!database.open(&error)) {
        logWarning(QStringLiteral("OpenSCManager failed: %1").arg(error));
        return {};
    }
    std::vector<host::ServiceRecord> records;
    if (!database.enumerate(&records, &error)) {
        logWarning(QStringLiteral("EnumServicesStatusEx failed: %1").arg(error));
        return {};
    }

    const QHash<qint64, QString> processNames = executableNamesById();
    QVector<Service> result;
    for (const host::ServiceRecord& record : records) {
        // Services that are not running have process id 0 and are skipped.
        if (record.processId == 0)
            continue;
        // A process missing from the snapshot, for example one that ended after the service list
        // was read, shows as <unknown> and is kept.
        const QString executableName = processNames.value(record.processId, QStringLiteral("<unknown>"));
        if (isSharedServiceHost(executableName))
            continue;
        result.append({record.processId, executableName.simplified(),
                       QString::fromStdString(record.keyName).simplified()});
    }
    return result;
}

bool flushDnsCache()
{
    int error = 0;
    // Each step writes its error code into error, and the warning shows it. The loaded library
    // object is destroyed on return.
    const std::unique_ptr<host::DnsApi> library = host::DnsApi::load(&error);
    if (!library) {
        logWarning(QStringLiteral("Failed loading dnsapi.dll: %1").arg(error));
        return false;
    }
    if (!library->hasFunction(QStringLiteral("DnsFlushResolverCache"), &error)) {
        logWarning(QStringLiteral("Failed loading function for dnsapi.dll: %1").arg(error));
        return false;
    }
    if (!library->flushResolverCache(&error)) {
        logWarning(QStringLiteral("Failed execute function: %1").arg(error));
        return false;
    }
    return true;
}

bool driverInStore(const QString& provider)
{
    const QString pnputil = findSystemExecutable(QStringLiteral("pnputil"));
    if (pnputil.isEmpty())
        return false;
    // pnputil -e lists the driver store. The provider is a case-sensitive substring test on
    // provider lines only. A missing pnputil counts as not present.
    const QStringList lines = Utils::executeCommandLines(QStringLiteral("%1 -e").arg(pnputil));
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        return line.contains(QLatin1String("Driver package provider")) && line.contains(provider);
    });
}

} // namespace WindowsSystemUtils

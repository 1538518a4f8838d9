/*
 * Builds the paths the programs share. Machine-wide files sit under one data folder found among
 * Qt's generic data locations, installer logs sit beside the application or in the temporary
 * folder, and there is also a per-user data folder. Most paths go through sharedFile, which yields
 * an empty path and a warning when no data folder is found. The per-user folder is looked up once,
 * with the application and organization names briefly replaced by the brand's.
 */
#include "ApplicationPaths.h"

#include "Brand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>

namespace ApplicationPaths {
namespace {

// Only a generic data location whose path contains this text counts as the shared data folder.
const QString programDataName = QStringLiteral("ProgramData");

void warnProgramDataMissing()
{
    qWarning().noquote() << QStringLiteral("ApplicationPaths: Can't find '%1' path!").arg(programDataName);
}

void warnLogDataMissing()
{
    qWarning().noquote() << QStringLiteral("ApplicationPaths: Can't find log data path!");
}

// A file below the shared data folder, or an empty path (with the given warning)
// when there is no such folder, so that nothing lands in the root folder.
QString sharedFile(const QString& relativePath, void (*warnMissing)())
{
    const QString base = dataPath();
    if (base.isEmpty()) {
        warnMissing();
        return QString();
    }
    return base + QLatin1Char('/') + relativePath;
}

// Below the folder of the running executable, so the path follows where the program was installed.
QString applicationFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// QDir::tempPath depends on the user's environment, so different users may get different files.
QString temporaryFile(const QString& name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}

QString computeUserDataPath()
{
    // The client sets these names itself; other programs and tests may run under
    // their own, so they are lent for the lookup and given back.
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(Brand::organizationName());
    QCoreApplication::setApplicationName(Brand::productName());
    // AppDataLocation is built from the organization and application names set just above, so the
    // result is the brand's folder whatever names the caller had set.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    return QDir::fromNativeSeparators(path);
}

} // namespace

QString dataPath()
{
    // The first location whose path contains the text wins; with none, the empty result makes
    // every shared path empty.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& location : locations) {
        if (location.contains(programDataName))
            return QStringLiteral("%1/%2").arg(QDir::fromNativeSeparators(location), Brand::productName());
    }
    return QString();
}

QString configPath()
{
    return sharedFile(QStringLiteral("config"), warnProgramDataMissing);
}

QString dnsDataFilePath()
{
    return sharedFile(QStringLiteral("dns.dat"), warnLogDataMissing);
}

QString programLogFilePath(const QString& name)
{
    return sharedFile(name + QStringLiteral(".log"), warnLogDataMissing);
}

QString logFilePath(LogFile file)
{
    switch (file) {
    case LogFile::Dns:
        return programLogFilePath(QStringLiteral("dns"));
    case LogFile::InstallationLog:
        return applicationFile(QStringLiteral("InstallationLog.txt"));
    case LogFile::RunnerService:
        return programLogFilePath(QStringLiteral("runner-service"));
    case LogFile::Netadapt:
        return programLogFilePath(QStringLiteral("netadapt"));
    case LogFile::OpenVpnService:
        return programLogFilePath(QStringLiteral("openrunner-service"));
    case LogFile::PostInstall:
        return temporaryFile(QStringLiteral("keltra_post_install.log"));
    case LogFile::PostUninstall:
        return temporaryFile(QStringLiteral("keltra_post_uninstall.log"));
    case LogFile::Wgkeeper:
        return sharedFile(QStringLiteral("wgkeeper.log"), warnProgramDataMissing);
    case LogFile::WireGuardRingLog:
        return sharedFile(QStringLiteral("config/log.bin"), warnProgramDataMissing);
    case LogFile::WireGuardWindowsService:
        return sharedFile(QStringLiteral("wireguard-windows-service.log"), warnProgramDataMissing);
    case LogFile::WireGuardTunnelService:
        return sharedFile(QStringLiteral("wireguard-tunnel-service.log"), warnProgramDataMissing);
    }
    // The switch names every LogFile value, so this string is returned only for a value cast from
    // outside the enum.
    return QStringLiteral("Unknown property");
}

QString userDataPath()
{
    // The static is computed on the first call only, once even when threads race, so later changes
    // to the names or the environment are not seen.
    static const QString path = computeUserDataPath();
    return path;
}

QString processorFolder()
{
    // The macro is set by the build, so the result is fixed at compile time.
    return QStringLiteral(ORVANE_PROCESSOR_FOLDER);
}

} // namespace ApplicationPaths

#include "TestHost.h"

#include "host/HostEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// PATH and XDG_DATA_DIRS are saved before anything is set, so the destructor can put them back.
TestHost::TestHost() : m_savedPath(qgetenv("PATH")), m_savedDataDirs(qgetenv("XDG_DATA_DIRS"))
{
    qputenv("WINHOST_ROOT", m_root.path().toUtf8());
    qputenv("WINDIR", windowsFolder().toUtf8());
    qputenv("PROGRAMDATA", programDataFolder().toUtf8());
    QDir().mkpath(windowsFolder() + QStringLiteral("/system32"));
    QDir().mkpath(programDataFolder());
    // The variables and folders above are set up before this call, so they are in place when it
    // runs.
    host::initializeProcessEnvironment();
}

TestHost::~TestHost()
{
    qputenv("PATH", m_savedPath);
    // qgetenv gives an empty value both when the variable was unset and when it was empty; both
    // cases end unset.
    if (m_savedDataDirs.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", m_savedDataDirs);
    qunsetenv("WINHOST_ROOT");
    qunsetenv("WINDIR");
    qunsetenv("PROGRAMDATA");
}

QString TestHost::windowsFolder() const
{
    return m_root.path() + QStringLiteral("/Windows");
}

QString TestHost::programDataFolder() const
{
    return m_root.path() + QStringLiteral("/ProgramData");
}

QString TestHost::sharedDataFolder() const
{
    return programDataFolder() + QStringLiteral("/Orvane VPN");
}

QString TestHost::applicationFolder()
{
    // Both folders come from build settings fixed when the tests are compiled.
    return QStringLiteral(ORVANE_APP_DIR);
}

QString TestHost::standInFolder()
{
    return QStringLiteral(ORVANE_WINHOST_DIR);
}

bool TestHost::installStandIns() const
{
    const QString system32 = windowsFolder() + QStringLiteral("/system32/");
    // Only files with the executable permission are linked.
    const QFileInfoList standIns = QDir(standInFolder()).entryInfoList(QDir::Files | QDir::Executable);
    bool ok = !standIns.isEmpty();
    for (const QFileInfo& standIn : standIns) {
        const QString target = standIn.absoluteFilePath();
        for (const QString& name : {standIn.fileName(), standIn.fileName() + QStringLiteral(".exe")}) {
            // Removing first is needed because QFile::link fails when the link name already
            // exists.
            QFile::remove(system32 + name);
            ok = QFile::link(target, system32 + name) && ok;
        }
    }
    return ok;
}

bool TestHost::addAdapter(const host::EmulatedAdapter& adapter, const QString& ipv4NameServer,
                          const QString& ipv6NameServer, const QString& pnpInstanceId) const
{
    // Passes straight to host::HostSeed and returns its result, as do the other add and set
    // methods below.
    return host::HostSeed::addAdapter(adapter, ipv4NameServer, ipv6NameServer, pnpInstanceId);
}

bool TestHost::addDriver(const host::EmulatedDriver& driver) const
{
    return host::HostSeed::addDriver(driver);
}

bool TestHost::addDriverPackage(const host::DriverPackage& package) const
{
    return host::HostSeed::addDriverPackage(package);
}

bool TestHost::addService(const host::ServiceRecord& service) const
{
    return host::HostSeed::addService(service);
}

bool TestHost::setRegistryValue(const QString& key, const QString& name, const QVariant& value) const
{
    return host::HostSeed::setRegistryValue(key, name, value);
}

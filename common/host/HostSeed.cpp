/*
 * Writes adapters, drivers, driver packages, services and single values into the emulated host's
 * tables and registry keys the way a Windows installation would. An adapter lives in two places,
 * the adapter table and four registry keys, tied together by its GUID. The network class key holds
 * it under a numbered sub key whose NetCfgInstanceId names the GUID, while the connection and
 * Tcpip keys use the GUID itself as the sub key name. removeAdapter finds the numbered sub key by
 * that value again, so the two calls need no shared state.
 */
#include "host/HostSeed.h"

#include "host/Registry.h"

namespace host {

const QString HostSeed::networkClassKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}");
const QString HostSeed::networkConnectionsKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-"
                   "BFC1-08002BE10318}");
const QString HostSeed::tcpipInterfacesKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces");
const QString HostSeed::tcpip6InterfacesKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip6\\Parameters\\Interfaces");

namespace {

// The value that links a numbered class sub key to its adapter GUID; addAdapter writes it and the
// lookups below search for it.
const QString netCfgInstanceId = QStringLiteral("NetCfgInstanceId");

// A running kernel driver whose file, named after the module unless fileName
// says otherwise, lies in the system's driver folder.
EmulatedDriver systemDriver(const QString& moduleName, const QString& displayName,
                            const QString& fileName = {})
{
    EmulatedDriver driver;
    driver.moduleName = moduleName;
    driver.displayName = displayName;
    // The description repeats the display name. For module "abc" with no fileName, the path
    // becomes C:\Windows\system32\drivers\abc.sys.
    driver.description = displayName;
    driver.path = QStringLiteral("C:\\Windows\\system32\\drivers\\%1.sys")
                      .arg(fileName.isEmpty() ? moduleName : fileName);
    return driver;
}

// The class key's sub key whose NetCfgInstanceId names the adapter; empty when none.
QString existingClassSubKey(const QString& guid)
{
    auto classKey = openRegistryKey(HostSeed::networkClassKey);
    // The value is addressed through QSettings's '/' group separator, and the GUID compares
    // case-insensitively, so a GUID stored in another letter case still matches.
    for (const QString& subKey : classKey->childGroups()) {
        if (classKey->value(subKey + QLatin1Char('/') + netCfgInstanceId)
                .toString()
                .compare(guid, Qt::CaseInsensitive) == 0)
            return subKey;
    }
    return QString();
}

// The class key's sub key that holds the adapter: the one naming its GUID,
// else the next free number ("0000", "0001", ...).
QString classSubKeyFor(const QString& guid)
{
    const QString existing = existingClassSubKey(guid);
    // Reusing the sub key makes a repeated addAdapter for one GUID overwrite its values rather
    // than add a second entry.
    if (!existing.isEmpty())
        return existing;
    const QStringList subKeys = openRegistryKey(HostSeed::networkClassKey)->childGroups();
    int number = 0;
    // Takes the lowest unused four-digit number: with sub keys "0000" and "0002" present, 1 is
    // tried and found free, giving "0001".
    while (subKeys.contains(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'))))
        ++number;
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

bool removeRegistryKey(const QString& parentKey, const QString& subKey)
{
    auto parent = openRegistryKey(parentKey);
    parent->remove(subKey);
    // sync writes the change out so that status() reports a failed write, which turns into false.
    parent->sync();
    return parent->status() == QSettings::NoError;
}

bool setValues(const QString& key, const QList<QPair<QString, QVariant>>& values)
{
    auto settings = openRegistryKey(key);
    for (const auto& value : values)
        settings->setValue(value.first, value.second);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace

bool HostSeed::addAdapter(const EmulatedAdapter& adapter, const QString& ipv4NameServer,
                          const QString& ipv6NameServer, const QString& pnpInstanceId)
{
    // The table entry comes first; when it cannot be stored, no registry key is written.
    if (!AdapterTable::store(adapter))
        return false;
    const QString classSubKey = classSubKeyFor(adapter.guid);
    // With class sub key "0003" and no id given, the PnP id is ROOT\NET\0003.
    const QString pnpId =
        pnpInstanceId.isEmpty() ? QStringLiteral("ROOT\\NET\\") + classSubKey : pnpInstanceId;
    const QString guidKey = QLatin1Char('\\') + adapter.guid;
    // The writes stop at the first failure through &&, leaving earlier keys in place; the name
    // servers are written even when empty.
    return setValues(networkClassKey + QLatin1Char('\\') + classSubKey,
                     {{QStringLiteral("MatchingDeviceId"), adapter.deviceId},
                      {netCfgInstanceId, adapter.guid},
                      {QStringLiteral("DriverDesc"), adapter.description}}) &&
           setValues(networkConnectionsKey + guidKey + QStringLiteral("\\Connection"),
                     {{QStringLiteral("Name"), adapter.connectionName},
                      {QStringLiteral("PnPInstanceId"), pnpId}}) &&
           setValues(tcpipInterfacesKey + guidKey, {{QStringLiteral("NameServer"), ipv4NameServer}}) &&
           setValues(tcpip6InterfacesKey + guidKey, {{QStringLiteral("NameServer"), ipv6NameServer}});
}

bool HostSeed::removeAdapter(const QString& guid)
{
    // Each removal runs before "&& removed" is checked, so every key is tried even after a
    // failure, and the result is true only when all succeeded.
    bool removed = AdapterTable::remove(guid);
    const QString classSubKey = existingClassSubKey(guid);
    // When no class sub key names the GUID, that step is skipped without counting as a failure.
    if (!classSubKey.isEmpty())
        removed = removeRegistryKey(networkClassKey, classSubKey) && removed;
    for (const QString& key : {networkConnectionsKey, tcpipInterfacesKey, tcpip6InterfacesKey})
        removed = removeRegistryKey(key, guid) && removed;
    return removed;
}

bool HostSeed::addDriver(const EmulatedDriver& driver)
{
    return DriverTable::store(driver);
}

bool HostSeed::addDriverPackage(const DriverPackage& package)
{
    return DriverStore::store(package);
}

bool HostSeed::addService(const ServiceRecord& service)
{
    return ServiceDatabase().store(service, nullptr);
}

bool HostSeed::setRegistryValue(const QString& key, const QString& name, const QVariant& value)
{
    return setValues(key, {{name, value}});
}

EmulatedAdapter HostSeed::tapAdapter(const QString& guid, int interfaceIndex)
{
    EmulatedAdapter adapter;
    adapter.guid = guid;
    adapter.connectionName = QStringLiteral("Local Area Connection %1").arg(interfaceIndex);
    adapter.description = QStringLiteral("TAP-Windows Adapter V9");
    adapter.interfaceIndex = interfaceIndex;
    // The last byte is the interface index modulo 256 in two upper-case hex digits: index 10 gives
    // 0A, index 300 gives 2C.
    adapter.macAddress =
        QStringLiteral("00-FF-4A-1B-2C-%1").arg(interfaceIndex % 256, 2, 16, QLatin1Char('0')).toUpper();
    adapter.deviceId = QStringLiteral("tap0901");
    return adapter;
}

EmulatedDriver HostSeed::tapDriver()
{
    return systemDriver(QStringLiteral("tap0901"), QStringLiteral("TAP-Windows Adapter V9"));
}

EmulatedDriver HostSeed::wireGuardDriver()
{
    return systemDriver(QStringLiteral("WireGuard"), QStringLiteral("WireGuard"),
                        QStringLiteral("wireguard"));
}

DriverPackage HostSeed::tapDriverPackage(const QString& publishedName)
{
    // The published name comes from the caller; provider, date and version are fixed for this
    // driver.
    DriverPackage package;
    package.publishedName = publishedName;
    package.provider = QStringLiteral("TAP-Windows Provider V9");
    package.date = QStringLiteral("09/27/2019");
    package.version = QStringLiteral("9.24.2.601");
    return package;
}

DriverPackage HostSeed::wireGuardDriverPackage(const QString& publishedName)
{
    DriverPackage package;
    package.publishedName = publishedName;
    package.provider = QStringLiteral("WireGuard LLC");
    package.date = QStringLiteral("06/25/2021");
    package.version = QStringLiteral("0.10.1.0");
    return package;
}

} // namespace host

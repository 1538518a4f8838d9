/*
 * Keeps the emulated device list in devices.ini and keeps the adapter list and registry keys in
 * step with it. Every device is one group, read into an EmulatedDevice and written back from one.
 * load reads the whole file afresh and sorts it, and find and remove start from such a load;
 * install also loads first to pick values not yet taken. install picks a free instance id and
 * interface index, has HostSeed add the adapter's registry keys, then stores the device. store
 * writes the group, then lists or unlists the adapter in AdapterTable according to isWorking,
 * while remove deletes the group and then the adapter through HostSeed.
 */
#include "host/DeviceManager.h"

#include "host/HostEnvironment.h"
#include "host/HostSeed.h"
#include "host/Registry.h"

#include <QSettings>
#include <QUuid>

#include <algorithm>

namespace host {
namespace {

// Instance ids are this prefix followed by a four-digit number, for example "ROOT\NET\0003".
const QString instanceIdPrefix = QStringLiteral("ROOT\\NET\\");

// QSettings reads a backslash in a group name as a separator; Windows itself
// writes instance ids with "#" in device paths.
QString groupName(const QString& instanceId)
{
    return QString(instanceId).replace(QLatin1Char('\\'), QLatin1Char('#'));
}

QString instanceIdOf(const QString& group)
{
    // The reverse of groupName, turning the group "ROOT#NET#0000" back into the id
    // "ROOT\NET\0000".
    return QString(group).replace(QLatin1Char('#'), QLatin1Char('\\'));
}

// Missing keys fall back: Enabled to true, ProblemCode and InterfaceIndex to 0, and the strings to
// empty; the adapter's description and device id are not stored apart but copied from the device's
// description and hardware id.
EmulatedDevice readDevice(QSettings& table, const QString& group)
{
    table.beginGroup(group);
    EmulatedDevice device;
    device.instanceId = instanceIdOf(group);
    device.hardwareId = table.value(QStringLiteral("HardwareId")).toString();
    device.description = table.value(QStringLiteral("Description")).toString();
    device.enabled = table.value(QStringLiteral("Enabled"), true).toBool();
    device.driverPath = table.value(QStringLiteral("DriverPath")).toString();
    device.problemCode = table.value(QStringLiteral("ProblemCode"), 0).toInt();
    device.adapter.guid = table.value(QStringLiteral("AdapterGuid")).toString();
    device.adapter.connectionName = table.value(QStringLiteral("ConnectionName")).toString();
    device.adapter.interfaceIndex = table.value(QStringLiteral("InterfaceIndex"), 0).toInt();
    device.adapter.macAddress = table.value(QStringLiteral("MacAddress")).toString();
    device.adapter.description = device.description;
    device.adapter.deviceId = device.hardwareId;
    table.endGroup();
    return device;
}

// A number that neither a device nor a class sub key uses yet, so that the
// instance id and the class sub key of the new adapter agree.
QString nextInstanceId(const QVector<EmulatedDevice>& devices)
{
    // A number counts as taken when either a class sub key or a device uses it; with sub keys 0000
    // and 0001 and a device ROOT\NET\0002, the loop returns ROOT\NET\0003.
    const QStringList classSubKeys = openRegistryKey(HostSeed::networkClassKey)->childGroups();
    for (int number = 0;; ++number) {
        // Pads to four digits with zeros, so 7 becomes "0007"; numbers above 9999 get more digits.
        const QString suffix = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        const QString id = instanceIdPrefix + suffix;
        const bool taken = classSubKeys.contains(suffix) ||
                           std::any_of(devices.cbegin(), devices.cend(),
                                       [&](const EmulatedDevice& device) { return device.instanceId == id; });
        if (!taken)
            return id;
    }
}

// One above the highest index used by a listed adapter or by any device, counting from 1 for
// loopback; indexes 1, 5 and 12 give 13. Devices whose adapter is off the list still keep their
// index reserved.
int nextInterfaceIndex(const QVector<EmulatedDevice>& devices)
{
    int highest = 1; // the loopback interface
    for (const EmulatedAdapter& adapter : AdapterTable::load())
        highest = std::max(highest, adapter.interfaceIndex);
    for (const EmulatedDevice& device : devices)
        highest = std::max(highest, device.adapter.interfaceIndex);
    return highest + 1;
}

// TAP-style address: 00-FF and four bytes of the GUID.
QString macAddressFor(const QUuid& guid)
{
    // toRfc4122 gives the GUID's bytes in big-endian order, and the first four become the last
    // four groups, so bytes 12 AB 03 FE give "00-FF-12-AB-03-FE".
    const QByteArray bytes = guid.toRfc4122().left(4);
    QStringList parts{QStringLiteral("00"), QStringLiteral("FF")};
    for (const char byte : bytes)
        parts.append(QStringLiteral("%1").arg(static_cast<quint8>(byte), 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char('-'));
}

} // namespace

QString DeviceManager::file()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/devices.ini");
}

QVector<EmulatedDevice> DeviceManager::load()
{
    QSettings table(file(), QSettings::IniFormat);
    QVector<EmulatedDevice> devices;
    for (const QString& group : table.childGroups())
        devices.append(readDevice(table, group));
    // Plain string order, which for the fixed four-digit suffix matches numeric order.
    std::sort(devices.begin(), devices.end(),
              [](const EmulatedDevice& a, const EmulatedDevice& b) { return a.instanceId < b.instanceId; });
    return devices;
}

bool DeviceManager::find(const QString& instanceId, EmulatedDevice* device)
{
    for (const EmulatedDevice& candidate : load()) {
        // Compares without case, so "root\net\0000" finds "ROOT\NET\0000"; the output is written
        // only on a match.
        if (candidate.instanceId.compare(instanceId, Qt::CaseInsensitive) == 0) {
            *device = candidate;
            return true;
        }
    }
    return false;
}

bool DeviceManager::install(const QString& hardwareId, const QString& description, const QString& driverPath,
                            EmulatedDevice* device)
{
    const QVector<EmulatedDevice> devices = load();
    const QUuid guid = QUuid::createUuid();
    EmulatedDevice created;
    created.instanceId = nextInstanceId(devices);
    created.hardwareId = hardwareId;
    created.description = description;
    created.driverPath = driverPath;
    // The adapter GUID is the new UUID in upper case with braces, and the MAC address below comes
    // from the same UUID.
    created.adapter =
        HostSeed::tapAdapter(guid.toString(QUuid::WithBraces).toUpper(), nextInterfaceIndex(devices));
    created.adapter.description = description;
    created.adapter.deviceId = hardwareId;
    created.adapter.macAddress = macAddressFor(guid);
    // The registry keys are added before the device is written; when store then fails, false is
    // returned while those keys stay, and the output is set only on full success.
    if (!HostSeed::addAdapter(created.adapter, {}, {}, created.instanceId) || !store(created))
        return false;
    *device = created;
    return true;
}

bool DeviceManager::store(const EmulatedDevice& device)
{
    // An empty id would name no group, so it is refused.
    if (device.instanceId.isEmpty())
        return false;
    {
        QSettings table(file(), QSettings::IniFormat);
        table.beginGroup(groupName(device.instanceId));
        table.setValue(QStringLiteral("HardwareId"), device.hardwareId);
        table.setValue(QStringLiteral("Description"), device.description);
        table.setValue(QStringLiteral("Enabled"), device.enabled);
        table.setValue(QStringLiteral("DriverPath"), device.driverPath);
        table.setValue(QStringLiteral("ProblemCode"), device.problemCode);
        table.setValue(QStringLiteral("AdapterGuid"), device.adapter.guid);
        table.setValue(QStringLiteral("ConnectionName"), device.adapter.connectionName);
        table.setValue(QStringLiteral("InterfaceIndex"), device.adapter.interfaceIndex);
        table.setValue(QStringLiteral("MacAddress"), device.adapter.macAddress);
        table.endGroup();
        // sync writes the file now, so status reports a failed write before the adapter list is
        // touched.
        table.sync();
        if (table.status() != QSettings::NoError)
            return false;
    }
    // A device with no adapter GUID has nothing to list, so writing its group is enough.
    if (device.adapter.guid.isEmpty())
        return true;
    // A working device (enabled, with a driver path and problem code 0) puts its adapter on the
    // list; any other state removes it by GUID, so disabling a device drops its adapter.
    return device.isWorking() ? AdapterTable::store(device.adapter)
                              : AdapterTable::remove(device.adapter.guid);
}

bool DeviceManager::remove(const QString& instanceId)
{
    EmulatedDevice device;
    // find maps an id given in any case to the stored one, so groupName matches the exact group.
    if (!find(instanceId, &device))
        return false;
    QSettings table(file(), QSettings::IniFormat);
    table.remove(groupName(device.instanceId));
    table.sync();
    if (table.status() != QSettings::NoError)
        return false;
    // The adapter and its keys are removed only after the group is gone; a device without a GUID
    // succeeds at once.
    return device.adapter.guid.isEmpty() || HostSeed::removeAdapter(device.adapter.guid);
}

} // namespace host

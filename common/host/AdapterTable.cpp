/*
 * Reads and writes the adapter list, an INI file under the host root, through QSettings with one
 * group per GUID. Each method opens its own QSettings object on the file and the class keeps no
 * state. store and remove sync before they report, so a following load reads what they wrote.
 */
#include "host/AdapterTable.h"

#include "host/HostEnvironment.h"

#include <QSettings>
#include <algorithm>

namespace host {

QString AdapterTable::file()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/adapters.ini");
}

QVector<EmulatedAdapter> AdapterTable::load()
{
    QSettings table(file(), QSettings::IniFormat);
    QVector<EmulatedAdapter> adapters;
    // The stable sort below reorders by interface index and keeps the childGroups order among
    // equal indexes.
    for (const QString& guid : table.childGroups()) {
        table.beginGroup(guid);
        EmulatedAdapter adapter;
        adapter.guid = guid;
        adapter.connectionName = table.value(QStringLiteral("Name")).toString();
        adapter.description = table.value(QStringLiteral("Description")).toString();
        // A missing or non-numeric InterfaceIndex reads as 0 and sorts first.
        adapter.interfaceIndex = table.value(QStringLiteral("InterfaceIndex"), 0).toInt();
        adapter.macAddress = table.value(QStringLiteral("MacAddress")).toString();
        adapter.deviceId = table.value(QStringLiteral("DeviceId")).toString();
        table.endGroup();
        adapters.append(adapter);
    }
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const EmulatedAdapter& a, const EmulatedAdapter& b) {
                         return a.interfaceIndex < b.interfaceIndex;
                     });
    return adapters;
}

bool AdapterTable::defaultAdapter(EmulatedAdapter* found)
{
    static const QStringList vpnDrivers{QStringLiteral("tap0901"), QStringLiteral("wintun"),
                                        QStringLiteral("wireguard")};
    for (const EmulatedAdapter& adapter : load()) {
        // The whole hardware id is compared without letter case, so "TAP0901" is excluded but a
        // longer id that only starts with "tap0901" is not.
        if (!vpnDrivers.contains(adapter.deviceId, Qt::CaseInsensitive)) {
            *found = adapter;
            return true;
        }
    }
    return false;
}

bool AdapterTable::store(const EmulatedAdapter& adapter)
{
    // Without a GUID there is no group to write to.
    if (adapter.guid.isEmpty())
        return false;
    QSettings table(file(), QSettings::IniFormat);
    table.beginGroup(adapter.guid);
    table.setValue(QStringLiteral("Name"), adapter.connectionName);
    table.setValue(QStringLiteral("Description"), adapter.description);
    table.setValue(QStringLiteral("InterfaceIndex"), adapter.interfaceIndex);
    table.setValue(QStringLiteral("MacAddress"), adapter.macAddress);
    table.setValue(QStringLiteral("DeviceId"), adapter.deviceId);
    table.endGroup();
    // sync writes the file at once, so status() reports write errors here.
    table.sync();
    return table.status() == QSettings::NoError;
}

bool AdapterTable::remove(const QString& guid)
{
    QSettings table(file(), QSettings::IniFormat);
    // Removing a group that does not exist still succeeds when the file can be written.
    table.remove(guid);
    table.sync();
    return table.status() == QSettings::NoError;
}

} // namespace host

#pragma once

#include <QString>
#include <QVector>

namespace host {

// A network adapter of the emulated host, as the network tools (route, wmic,
// netsh, ipconfig) list it.
struct EmulatedAdapter
{
    // The adapter's instance id, a GUID in braces (the registry's NetCfgInstanceId).
    QString guid;
    // The connection name Windows shows, for example "Ethernet 2".
    QString connectionName;
    // The driver's description, for example "TAP-Windows Adapter V9".
    QString description;
    int interfaceIndex = 0;
    // Six bytes as "00-FF-4A-1B-2C-3D"; empty for adapters without one (Wintun).
    QString macAddress;
    // The driver's hardware id (the registry's MatchingDeviceId), for example "tap0901".
    QString deviceId;
};

// The emulated host's adapter list, $WINHOST_ROOT/adapters.ini: one group per
// adapter, named after its GUID (see winhost/README.md).
class AdapterTable
{
public:
    static QString file();
    // Every adapter, in interface index order.
    static QVector<EmulatedAdapter> load();
    // The adapter that carries the default route: the first one, in interface
    // index order, that no VPN driver brings (hardware ids tap0901, Wintun,
    // WireGuard; letter case ignored). False when there is none.
    static bool defaultAdapter(EmulatedAdapter* found);
    // Adds the adapter, or replaces the one with the same GUID.
    static bool store(const EmulatedAdapter& adapter);
    // Drops the adapter with this GUID; true when the file could be written.
    static bool remove(const QString& guid);
};

} // namespace host

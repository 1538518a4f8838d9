#pragma once

#include "host/AdapterTable.h"
#include "host/DriverStore.h"
#include "host/DriverTable.h"
#include "host/ServiceDatabase.h"

#include <QString>
#include <QVariant>

namespace host {

// Puts things into the emulated host the way installing them on Windows would:
// an adapter appears in the adapter list and in the registry keys Windows keeps
// for it, a driver in the driver list, a package in the driver store. Used by
// tests and by the winhost-seed program.
class HostSeed
{
public:
    // The adapter list entry, plus the registry's network class key (MatchingDeviceId,
    // NetCfgInstanceId, DriverDesc), the connection key (Name, PnPInstanceId; the
    // PnP id defaults to "ROOT\NET\NNNN") and the Tcpip and Tcpip6 interface keys
    // with their NameServer values.
    static bool addAdapter(const EmulatedAdapter& adapter, const QString& ipv4NameServer = {},
                           const QString& ipv6NameServer = {}, const QString& pnpInstanceId = {});
    // Undoes addAdapter: the list entry and every registry key of the adapter.
    static bool removeAdapter(const QString& guid);
    static bool addDriver(const EmulatedDriver& driver);
    static bool addDriverPackage(const DriverPackage& package);
    static bool addService(const ServiceRecord& service);
    // key is a Windows key path, for example "HKEY_LOCAL_MACHINE\SOFTWARE\...".
    static bool setRegistryValue(const QString& key, const QString& name, const QVariant& value);

    // The usual records of the two VPN drivers.
    static EmulatedAdapter tapAdapter(const QString& guid, int interfaceIndex);
    static EmulatedDriver tapDriver();
    static EmulatedDriver wireGuardDriver();
    static DriverPackage tapDriverPackage(const QString& publishedName);
    static DriverPackage wireGuardDriverPackage(const QString& publishedName);

    static const QString networkClassKey;
    static const QString networkConnectionsKey;
    static const QString tcpipInterfacesKey;
    static const QString tcpip6InterfacesKey;
};

} // namespace host

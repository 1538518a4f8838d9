#pragma once

#include "host/AdapterTable.h"

#include <QString>
#include <QVector>

namespace host {

// A device of the emulated device manager: a root-enumerated network device
// such as the TAP adapter, and the network adapter it brings while it works.
struct EmulatedDevice
{
    // For example "ROOT\NET\0000".
    QString instanceId;
    // For example "tap0901".
    QString hardwareId;
    QString description;
    bool enabled = true;
    // The driver's file, for example "C:\Windows\system32\drivers\tap0901.sys";
    // empty when no driver is installed for the device (problem code 28).
    QString driverPath;
    // The device manager's problem code; 0 when there is none.
    int problemCode = 0;
    // Listed in the adapter list only while the device works.
    EmulatedAdapter adapter;

    bool isWorking() const { return enabled && !driverPath.isEmpty() && problemCode == 0; }
};

// The emulated host's device list, $WINHOST_ROOT/devices.ini: one group per
// device, named after its instance id with "#" for "\" (see winhost/README.md).
// Keeps the adapter list and the registry's adapter keys in step with it.
class DeviceManager
{
public:
    static QString file();
    // Every device, in instance id order.
    static QVector<EmulatedDevice> load();
    static bool find(const QString& instanceId, EmulatedDevice* device);

    // A new working device for the hardware id, with a new adapter: a fresh
    // GUID, the next free interface index, its registry keys.
    static bool install(const QString& hardwareId, const QString& description, const QString& driverPath,
                        EmulatedDevice* device);
    // Writes the device and lists its adapter, or takes it off the adapter
    // list when the device does not work (the registry keeps its keys).
    static bool store(const EmulatedDevice& device);
    // Removes the device, its adapter and the adapter's registry keys.
    static bool remove(const QString& instanceId);
};

} // namespace host

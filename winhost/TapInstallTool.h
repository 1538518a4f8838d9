#pragma once

#include <QStringList>

// tapinstall.exe, the device console shipped with the TAP-Windows driver, over
// the emulated device manager (host::DeviceManager):
//   find HWID | drivernodes|driverfiles|status|enable|disable|remove @INSTANCEID
//   install FILE.inf HWID
// A device is named by hardware id, or by instance id after "@"; "*" matches
// any text. Exit code 0 on success, 2 when an action fails, 3 for bad usage.
namespace TapInstallTool {

int run(const QStringList& arguments);

} // namespace TapInstallTool

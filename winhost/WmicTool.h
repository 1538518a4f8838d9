#pragma once

#include <QStringList>

// wmic nic [where "GUID is not null"] get PROPERTY[,PROPERTY...]: the adapters of
// the emulated host as wmic's table, columns in alphabetical order. Properties:
// GUID, InterfaceIndex, MACAddress, Name (the driver's description) and
// NetConnectionID (the connection name).
namespace WmicTool {

int run(const QStringList& arguments);

} // namespace WmicTool

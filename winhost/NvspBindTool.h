#pragma once

#include <QStringList>

// nvspbind.exe /e|/d ADAPTER COMPONENT: binds or unbinds a network component
// (for example "ms_tcpip6") on an adapter of the emulated host, recorded in
// host::ProtocolBindings. The adapter is named by its interface list
// description, its connection name or its GUID. Exit code 0 on success, 1 for
// bad usage, 2 when no adapter has that name, 3 when the change cannot be recorded.
namespace NvspBindTool {

int run(const QStringList& arguments);

} // namespace NvspBindTool

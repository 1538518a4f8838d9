#pragma once

#include <QStringList>

// ipconfig /flushdns: empties the emulated host's DNS resolver cache, which
// records the flush (see host::DnsApi).
namespace IpconfigTool {

int run(const QStringList& arguments);

} // namespace IpconfigTool

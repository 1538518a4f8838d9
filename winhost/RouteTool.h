#pragma once

#include <QStringList>

// route print: the interface list of the emulated adapters and the loopback
// interface, then a short routing table, as Windows prints them.
namespace RouteTool {

int run(const QStringList& arguments);

} // namespace RouteTool

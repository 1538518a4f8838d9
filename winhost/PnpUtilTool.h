#pragma once

#include <QStringList>

// pnputil -e: the packages of the emulated driver store; pnputil [-i] -a FILE.inf
// adds one.
namespace PnpUtilTool {

int run(const QStringList& arguments);

} // namespace PnpUtilTool

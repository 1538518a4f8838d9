#pragma once

#include <QStringList>

// pnputil -e: the packages of the emulated driver store.
namespace PnpUtilTool {

int run(const QStringList& arguments);

} // namespace PnpUtilTool

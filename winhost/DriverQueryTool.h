#pragma once

#include <QStringList>

// driverquery [/V]: the emulated driver list in the table format Windows prints.
namespace DriverQueryTool {

int run(const QStringList& arguments);

} // namespace DriverQueryTool

#include "PnpUtilTool.h"

#include "Console.h"
#include "host/DriverStore.h"

namespace PnpUtilTool {
namespace {

QString field(const QString& label, const QString& value)
{
    return (label + QStringLiteral(" :")).leftJustified(28) + value;
}

QStringList enumeratePackages()
{
    QStringList lines{QStringLiteral("Microsoft PnP Utility"), QString()};
    for (const host::DriverPackage& package : host::DriverStore::load()) {
        lines << field(QStringLiteral("Published name"), package.publishedName)
              << field(QStringLiteral("Driver package provider"), package.provider)
              << field(QStringLiteral("Class"), package.className)
              << field(QStringLiteral("Driver date and version"), package.date + QLatin1Char(' ') + package.version)
              << field(QStringLiteral("Signer name"), package.signer) << QString();
    }
    return lines;
}

} // namespace

int run(const QStringList& arguments)
{
    if (arguments.size() == 1 && arguments.first().compare(QLatin1String("-e"), Qt::CaseInsensitive) == 0) {
        Console::writeLines(enumeratePackages());
        return 0;
    }
    Console::writeErrorLines({QStringLiteral("Microsoft PnP Utility"), QString(),
                              QStringLiteral("This host's pnputil answers only: pnputil -e")});
    return 1;
}

} // namespace PnpUtilTool

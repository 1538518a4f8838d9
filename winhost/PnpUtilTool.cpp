/*
 * Handles pnputil's list and add commands. "-e" alone lists every host::DriverStore package as
 * aligned label and value lines, and any mix of "-a" and "-i" followed by a path loads that file
 * as an InfPackage and installs it. Adding returns 0 on success, the package's error code when it
 * is invalid, and errorWriteFault when installing fails to write. Any other argument list prints
 * usage to standard error and returns 1.
 */
#include "PnpUtilTool.h"

#include "Console.h"
#include "InfPackage.h"
#include "host/DriverStore.h"

#include <algorithm>

namespace PnpUtilTool {
namespace {

QString field(const QString& label, const QString& value)
{
    // Pads "label :" to 28 characters without cutting it: "Class :" gets 21 spaces before the
    // value.
    return (label + QStringLiteral(" :")).leftJustified(28) + value;
}

QStringList enumeratePackages()
{
    QStringList lines{QStringLiteral("Microsoft PnP Utility"), QString()};
    for (const host::DriverPackage& package : host::DriverStore::load()) {
        lines << field(QStringLiteral("Published name"), package.publishedName)
              << field(QStringLiteral("Driver package provider"), package.provider)
              << field(QStringLiteral("Class"), package.className)
              << field(QStringLiteral("Driver date and version"),
                       package.date + QLatin1Char(' ') + package.version)
              << field(QStringLiteral("Signer name"), package.signer) << QString();
    }
    return lines;
}

// Windows' code for a failed write.
const int errorWriteFault = 29;

bool isOption(const QString& argument, const char* option)
{
    return argument.compare(QLatin1String(option), Qt::CaseInsensitive) == 0;
}

// pnputil -a FILE.inf adds the package to the driver store; with -i it also
// installs its driver, which is the same step here.
int addPackage(const QString& infPath)
{
    const InfPackage inf(infPath);
    QStringList lines{QStringLiteral("Microsoft PnP Utility"), QString(),
                      field(QStringLiteral("Processing inf"), inf.fileName())};
    // install runs only for a valid package; an invalid one reports its errorText below.
    const QString publishedName = inf.isValid() ? inf.install() : QString();
    if (publishedName.isEmpty()) {
        // A valid package with no published name means install failed to write.
        const QString reason = inf.isValid()
                                   ? QStringLiteral("The system cannot write to the specified device.")
                                   : inf.errorText();
        lines << QStringLiteral("Adding the driver package failed : ") + reason;
    } else {
        lines << QStringLiteral("Successfully installed the driver.")
              << QStringLiteral("Driver package added successfully.")
              << field(QStringLiteral("Published name"), publishedName);
    }
    lines << QString() << QStringLiteral("Total attempted:              1")
          << QStringLiteral("Number successfully imported: %1").arg(publishedName.isEmpty() ? 0 : 1);
    Console::writeLines(lines);
    if (!publishedName.isEmpty())
        return 0;
    // An invalid package returns its error value, 2 or 13, as the exit code.
    return inf.isValid() ? errorWriteFault : inf.error();
}

} // namespace

int run(const QStringList& arguments)
{
    if (arguments.size() == 1 && isOption(arguments.first(), "-e")) {
        Console::writeLines(enumeratePackages());
        return 0;
    }
    // Every argument but the last is an option, and the last is the .inf path.
    const QStringList options = arguments.mid(0, arguments.size() - 1);
    // "-a" must appear and every option must be "-a" or "-i", repeats allowed; "-i -a x.inf" is
    // accepted, while "-a -e x.inf" and "-a" alone are not.
    const bool adding =
        arguments.size() >= 2 && options.contains(QStringLiteral("-a"), Qt::CaseInsensitive) &&
        std::all_of(options.cbegin(), options.cend(),
                    [](const QString& option) { return isOption(option, "-a") || isOption(option, "-i"); });
    if (adding)
        return addPackage(arguments.last());
    Console::writeErrorLines(
        {QStringLiteral("Microsoft PnP Utility"), QString(),
         QStringLiteral("This host's pnputil answers only: pnputil -e, pnputil [-i] -a FILE.inf")});
    return 1;
}

} // namespace PnpUtilTool

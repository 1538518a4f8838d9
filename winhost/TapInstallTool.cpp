/*
 * Emulates tapinstall.exe over host::DeviceManager. run sends install, the one command that takes
 * three arguments, to the INF-driven installer. Every other command takes exactly two arguments
 * and goes to a handler that first picks devices with select, then prints, changes or removes
 * them. select loads all devices and keeps those whose instance id (after "@") or hardware id
 * matches a case-insensitive "*" wildcard pattern. The query commands treat no match as success,
 * while enable, disable and remove treat it as failure.
 */
#include "TapInstallTool.h"

#include "Console.h"
#include "InfPackage.h"
#include "host/DeviceManager.h"

#include <QRegularExpression>

namespace TapInstallTool {
namespace {

// Exit codes: 2 when an action fails wholly or in part, 3 for bad usage, and 0 for success.
const int exitFailure = 2;
const int exitUsage = 3;
// The device manager's problem code for a device without a driver.
const int problemNoDriver = 28;

using Devices = QVector<host::EmulatedDevice>;

bool matches(const QString& pattern, const QString& text)
{
    // The pattern is escaped so that characters such as "." and "\" match literally, then each
    // escaped "*" becomes ".*". Anchoring forces the whole text to match, so "tap*" matches
    // "TAP0901" but not "root\tap0901".
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    const QRegularExpression regex(QRegularExpression::anchoredPattern(expression),
                                   QRegularExpression::CaseInsensitiveOption);
    return regex.match(text).hasMatch();
}

// "@ROOT\NET\0000" names an instance id, anything else a hardware id.
Devices select(const QString& pattern)
{
    // Only a leading "@" switches matching to instance ids. The "@" is stripped before matching,
    // so "@ROOT\NET\*" matches ROOT\NET\0000.
    const bool byInstance = pattern.startsWith(QLatin1Char('@'));
    const QString wanted = byInstance ? pattern.mid(1) : pattern;
    Devices selected;
    for (const host::EmulatedDevice& device : host::DeviceManager::load()) {
        if (matches(wanted, byInstance ? device.instanceId : device.hardwareId))
            selected.append(device);
    }
    return selected;
}

QString nameLine(const host::EmulatedDevice& device)
{
    return QStringLiteral("    Name: ") + device.description;
}

QString resultLine(const host::EmulatedDevice& device, const QString& result)
{
    // Instance ids are padded to 60 columns so the results line up; longer ids are not cut.
    return device.instanceId.leftJustified(60) + QStringLiteral(": ") + result;
}

QString noMatchingDevices()
{
    return QStringLiteral("No matching devices found.");
}

QString matchingCount(const Devices& devices)
{
    return QStringLiteral("%1 matching device(s) found.").arg(devices.size());
}

int find(const QString& pattern)
{
    // Unlike the other query commands, find puts each device's description on its result line, and
    // it exits 0 when nothing matches.
    const Devices devices = select(pattern);
    if (devices.isEmpty()) {
        Console::writeLines({QStringLiteral("No matched devices found.")});
        return 0;
    }
    QStringList lines;
    for (const host::EmulatedDevice& device : devices)
        lines.append(resultLine(device, device.description));
    Console::writeLines(lines << matchingCount(devices));
    return 0;
}

QStringList driverNodes(const host::EmulatedDevice& device)
{
    // A device with no driver path counts as having no driver node. Otherwise the one node #0 is
    // built from the device's description and hardware id.
    if (device.driverPath.isEmpty())
        return {QStringLiteral("    No driver nodes found for this device.")};
    return {QStringLiteral("Driver node #0:"),
            QStringLiteral("    Driver description is ") + device.description,
            QStringLiteral("    Hardware id is ") + device.hardwareId};
}

QStringList driverFiles(const host::EmulatedDevice& device)
{
    if (device.driverPath.isEmpty())
        return {QStringLiteral("    No driver information available for the device.")};
    return {QStringLiteral("    Driver installed for %1. 1 file(s) used by driver:").arg(device.hardwareId),
            QStringLiteral("        ") + device.driverPath};
}

QStringList status(const host::EmulatedDevice& device)
{
    // The checks run in order. A disabled device reports only that it is disabled. Next, a missing
    // driver path reports problem 28, then any non-zero stored problem code is shown. Only a
    // device that passes all three is shown as running.
    if (!device.enabled)
        return {QStringLiteral("    Device is disabled.")};
    if (device.driverPath.isEmpty())
        return {QStringLiteral("    The device has the following problem: %1").arg(problemNoDriver)};
    if (device.problemCode != 0)
        return {QStringLiteral("    The device has the following problem: %1").arg(device.problemCode)};
    return {QStringLiteral("    Driver is running.")};
}

// The query commands: a block per device, then the count.
int describe(const QString& pattern, QStringList (*details)(const host::EmulatedDevice&))
{
    const Devices devices = select(pattern);
    if (devices.isEmpty()) {
        Console::writeLines({noMatchingDevices()});
        return 0;
    }
    QStringList lines;
    for (const host::EmulatedDevice& device : devices)
        lines << device.instanceId << nameLine(device) << details(device);
    Console::writeLines(lines << matchingCount(devices));
    return 0;
}

int setEnabled(const QString& pattern, bool enabled)
{
    const Devices devices = select(pattern);
    if (devices.isEmpty()) {
        Console::writeLines({noMatchingDevices()});
        return exitFailure;
    }
    QStringList lines;
    int changed = 0;
    // Each matched device is copied, its flag is set, and it is stored on its own. A failed store
    // is reported for that device, and the remaining devices are still processed.
    for (host::EmulatedDevice device : devices) {
        device.enabled = enabled;
        const bool stored = host::DeviceManager::store(device);
        changed += stored ? 1 : 0;
        lines.append(
            resultLine(device, stored ? (enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"))
                                      : QStringLiteral("Failed")));
    }
    lines.append(enabled ? QStringLiteral("%1 device(s) are enabled.").arg(changed)
                         : QStringLiteral("%1 device(s) disabled.").arg(changed));
    Console::writeLines(lines);
    // The call succeeds only if every store succeeded. For example, three matches with one failed
    // store print "2 device(s) ..." and exit with 2.
    return changed == devices.size() ? 0 : exitFailure;
}

int remove(const QString& pattern)
{
    const Devices devices = select(pattern);
    if (devices.isEmpty()) {
        Console::writeLines({noMatchingDevices()});
        return exitFailure;
    }
    QStringList lines;
    int removed = 0;
    for (const host::EmulatedDevice& device : devices) {
        // Devices are removed by instance id, one at a time, with the same partial-failure count
        // as setEnabled.
        const bool done = host::DeviceManager::remove(device.instanceId);
        removed += done ? 1 : 0;
        lines.append(resultLine(device, done ? QStringLiteral("Removed") : QStringLiteral("Remove failed")));
    }
    Console::writeLines(lines << QStringLiteral("%1 device(s) were removed.").arg(removed));
    return removed == devices.size() ? 0 : exitFailure;
}

int install(const QString& infPath, const QString& hardwareId)
{
    const InfPackage inf(infPath);
    // The INF must parse and must list the hardware id before anything changes. The message is the
    // parser's error text, or, when the file parsed but does not serve the id, a line naming the
    // id.
    if (!inf.isValid() || !inf.servesHardwareId(hardwareId)) {
        const QString reason =
            inf.isValid() ? QStringLiteral("The driver package serves no device '%1'.").arg(hardwareId)
                          : inf.errorText();
        Console::writeLines({reason, QStringLiteral("tapinstall.exe failed.")});
        return exitFailure;
    }
    host::EmulatedDevice device;
    // The package is installed first, and an empty result from install() stops before a device
    // node is made. DeviceManager::install then creates the device with the INF's description for
    // that id and the driver's path.
    if (inf.install().isEmpty() ||
        !host::DeviceManager::install(hardwareId, inf.deviceDescription(hardwareId), inf.driver().path,
                                      &device)) {
        Console::writeLines({QStringLiteral("tapinstall.exe failed.")});
        return exitFailure;
    }
    Console::writeLines(
        {QStringLiteral("Device node created. Install is complete when drivers are installed..."),
         QStringLiteral("Updating drivers for %1 from %2.").arg(hardwareId, infPath),
         QStringLiteral("Drivers installed successfully.")});
    return 0;
}

int usage()
{
    Console::writeLines(
        {QStringLiteral("Device Console Help:"), QStringLiteral("tapinstall.exe find <hwid>"),
         QStringLiteral(
             "tapinstall.exe drivernodes|driverfiles|status|enable|disable|remove <hwid>|@<instance id>"),
         QStringLiteral("tapinstall.exe install <inf> <hwid>")});
    return exitUsage;
}

} // namespace

int run(const QStringList& arguments)
{
    // value(0) gives an empty string when there are no arguments; it matches no command and ends
    // in usage.
    const QString command = arguments.value(0).toLower();
    // install is tested before the two-argument rule because it alone takes three arguments.
    if (arguments.size() == 3 && command == QLatin1String("install"))
        return install(arguments.at(1), arguments.at(2));
    if (arguments.size() != 2)
        return usage();
    const QString pattern = arguments.at(1);
    if (command == QLatin1String("find"))
        return find(pattern);
    if (command == QLatin1String("drivernodes"))
        return describe(pattern, &driverNodes);
    if (command == QLatin1String("driverfiles"))
        return describe(pattern, &driverFiles);
    if (command == QLatin1String("status"))
        return describe(pattern, &status);
    // enable and disable share setEnabled, with the flag set by which of the two words was given.
    if (command == QLatin1String("enable") || command == QLatin1String("disable"))
        return setEnabled(pattern, command == QLatin1String("enable"));
    if (command == QLatin1String("remove"))
        return remove(pattern);
    return usage();
}

} // namespace TapInstallTool

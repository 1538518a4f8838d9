/*
 * Prints an imitation of Windows' "route print". interfaceList builds the interface table from the
 * emulated adapters loaded by host::AdapterTable and always ends it with a loopback line at index
 * 1. routeTables then appends hard-coded IPv4 and IPv6 tables, which hold only loopback, broadcast
 * and multicast routes. run accepts only the "print" verb, letter case ignored, and writes both
 * parts in one call.
 */
#include "RouteTool.h"

#include "Console.h"
#include "host/AdapterTable.h"

namespace RouteTool {
namespace {

// The rule line between sections: seventy-five "=" characters.
const QString separator(75, QLatin1Char('='));

// " 12...00 ff 4a 1b 2c 3d ......TAP-Windows Adapter V9"; adapters without a
// hardware address get dots in its place, like the loopback interface.
QString interfaceLine(int index, const QString& macAddress, const QString& description)
{
    // "00-FF-4A-1B-2C-3D" splits into six lowercase bytes. Only exactly six bytes count as an
    // address, so an empty or malformed value falls back to 18 dots, the width of six two-digit
    // bytes each followed by a blank.
    const QStringList bytes = macAddress.toLower().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const QString address =
        bytes.size() == 6 ? bytes.join(QLatin1Char(' ')) + QLatin1Char(' ') : QString(18, QLatin1Char('.'));
    // The index is right-aligned in three columns, so index 12 gives " 12...".
    return QStringLiteral("%1...%2......%3").arg(index, 3).arg(address, description);
}

QStringList interfaceList()
{
    QStringList lines{separator, QStringLiteral("Interface List")};
    for (const host::EmulatedAdapter& adapter : host::AdapterTable::load())
        lines.append(interfaceLine(adapter.interfaceIndex, adapter.macAddress, adapter.description));
    // The loopback line does not come from the adapter table; it has no hardware address, so it
    // prints dots.
    lines.append(interfaceLine(1, QString(), QStringLiteral("Software Loopback Interface 1")));
    lines.append(separator);
    return lines;
}

QStringList routeTables()
{
    return {QString(),
            QStringLiteral("IPv4 Route Table"),
            separator,
            QStringLiteral("Active Routes:"),
            QStringLiteral("Network Destination        Netmask          Gateway       Interface  Metric"),
            QStringLiteral("        127.0.0.0        255.0.0.0         On-link         127.0.0.1    331"),
            QStringLiteral("        127.0.0.1  255.255.255.255         On-link         127.0.0.1    331"),
            QStringLiteral("  127.255.255.255  255.255.255.255         On-link         127.0.0.1    331"),
            QStringLiteral("        224.0.0.0        240.0.0.0         On-link         127.0.0.1    331"),
            QStringLiteral("  255.255.255.255  255.255.255.255         On-link         127.0.0.1    331"),
            separator,
            QStringLiteral("Persistent Routes:"),
            QStringLiteral("  None"),
            QString(),
            QStringLiteral("IPv6 Route Table"),
            separator,
            QStringLiteral("Active Routes:"),
            QStringLiteral(" If Metric Network Destination      Gateway"),
            QStringLiteral("  1    331 ::1/128                  On-link"),
            separator,
            QStringLiteral("Persistent Routes:"),
            QStringLiteral("  None")};
}

} // namespace

int run(const QStringList& arguments)
{
    // Words after "print" are ignored. An empty argument list or any other verb writes to the
    // error stream and exits with 1.
    if (arguments.isEmpty() || arguments.first().compare(QLatin1String("print"), Qt::CaseInsensitive) != 0) {
        Console::writeErrorLines({QStringLiteral("This host's route answers only: route print")});
        return 1;
    }
    Console::writeLines(interfaceList() + routeTables());
    return 0;
}

} // namespace RouteTool

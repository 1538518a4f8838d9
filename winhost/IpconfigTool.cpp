/*
 * Accepts only the single argument /flushdns in any letter case, prints the Windows IP
 * Configuration header, records the flush through host::DnsApi and returns 0 on success or 1 on
 * any failure.
 */
#include "IpconfigTool.h"

#include "Console.h"
#include "host/DnsApi.h"

namespace IpconfigTool {

int run(const QStringList& arguments)
{
    if (arguments.size() != 1 ||
        arguments.first().compare(QLatin1String("/flushdns"), Qt::CaseInsensitive) != 0) {
        Console::writeLines({QStringLiteral("Error: unrecognized or incomplete command line."), QString(),
                             QStringLiteral("This host's ipconfig answers only: ipconfig /flushdns")});
        return 1;
    }
    // The header is printed before the flush, so the failure message also follows it.
    Console::writeLines({QString(), QStringLiteral("Windows IP Configuration"), QString()});
    if (!host::DnsApi::recordFlush(QStringLiteral("ipconfig /flushdns"))) {
        Console::writeLines(
            {QStringLiteral("Could not flush the DNS Resolver Cache: Function failed during execution.")});
        return 1;
    }
    Console::writeLines({QStringLiteral("Successfully flushed the DNS Resolver Cache.")});
    return 0;
}

} // namespace IpconfigTool

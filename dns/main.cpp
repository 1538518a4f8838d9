// The DNS helper: one job per run, given on the command line ("reset", "vpn"
// or "user" with adapter arguments, or "allow" with a host name the DNS proxy
// lets through); exit code 0 when the job ran to its end.

#include "Dns.h"
#include "DnsProxyAllowList.h"
#include "Logger.h"
#include "host/HostEnvironment.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    host::initializeProcessEnvironment();
    QCoreApplication application(argc, argv);
    Logger::setProgramKind(Logger::ProgramKind::Helper);
    Logger::instance();

    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("allow"))
        return DnsProxyAllowList::add(arguments.last()) ? 0 : -1;
    Dns dns(arguments);
    if (!dns.isValid())
        return -1;
    return dns.run() ? 0 : -1;
}

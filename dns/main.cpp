// The DNS helper: one job per run, given on the command line ("reset", "vpn"
// or "user" with adapter arguments); exit code 0 when the job ran to its end.

#include "Dns.h"
#include "Logger.h"
#include "host/HostEnvironment.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    host::initializeProcessEnvironment();
    QCoreApplication application(argc, argv);
    Logger::setProgramKind(Logger::ProgramKind::Helper);
    Logger::instance();

    Dns dns(application.arguments().mid(1));
    if (!dns.isValid())
        return -1;
    return dns.run() ? 0 : -1;
}

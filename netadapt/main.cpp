// netadapt.exe: switches the IPv6 binding of the machine's network adapters.
// The runner service starts it for the client with "--ipv6 enable|disable".

#include "Logger.h"
#include "Netadapt.h"
#include "host/HostEnvironment.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// True for "enable"; the help (and the end of the program) for any value
// other than "enable" or "disable". Without the option IPv6 is disabled.
bool parseIpv6Enabled(const QCoreApplication& application)
{
    const QCommandLineOption ipv6(QStringLiteral("ipv6"), QString(), QStringLiteral("enable"),
                                  QStringLiteral("disable"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Utility to set options on network adapters"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(ipv6);
    parser.process(application);

    const QString state = parser.value(ipv6);
    if (state != QLatin1String("enable") && state != QLatin1String("disable"))
        parser.showHelp(0);
    return state == QLatin1String("enable");
}

} // namespace

int main(int argc, char* argv[])
{
    host::initializeProcessEnvironment();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    const bool enable = parseIpv6Enabled(application);

    Logger::setProgramKind(Logger::ProgramKind::Helper);
    Logger::instance();
    WindowsUtils::Netadapt().setIpv6Enabled(enable);
    return 0;
}

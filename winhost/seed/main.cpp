// winhost-seed: puts adapters, drivers, driver packages, services and registry
// values into the emulated host below $WINHOST_ROOT. Run without arguments for help.

#include "host/HostSeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Shown by --help as the help for the command argument and printed again after a rejected command.
// The word counts here are what seed checks, e.g. tap-adapter takes GUID and INDEX, three words
// with the command itself.
const char* const commandHelp =
    "Commands:\n"
    "  adapter GUID --name N --description D --index I [--mac M] [--device-id ID]\n"
    "          [--ipv4-dns LIST] [--ipv6-dns LIST] [--pnp-id ID]\n"
    "  tap-adapter GUID INDEX\n"
    "  remove-adapter GUID\n"
    "  driver MODULE --path P [--display-name N] [--description D] [--state S] [--start-mode M]\n"
    "  tap-driver | wireguard-driver\n"
    "  package NAME.inf --provider P [--class C] [--date MM/DD/YYYY] [--version V]\n"
    "  tap-package NAME.inf | wireguard-package NAME.inf\n"
    "  service KEYNAME --binary COMMANDLINE [--display-name N] [--start auto|demand|disabled] [--pid PID]\n"
    "  registry KEY NAME VALUE\n";

void defineOptions(QCommandLineParser& parser)
{
    // Every option is declared as taking a value, so "--name Office" consumes the next word; an
    // option not in this list is refused by the parser.
    const QStringList valued{"name",       "description",  "index",    "mac",   "device-id",
                             "ipv4-dns",   "ipv6-dns",     "pnp-id",   "path",  "state",
                             "start-mode", "display-name", "provider", "class", "date",
                             "version",    "binary",       "start",    "pid"};
    for (const QString& name : valued)
        parser.addOption(QCommandLineOption(name, name, QStringLiteral("value")));
    parser.addPositionalArgument(QStringLiteral("command"), QString::fromLatin1(commandHelp));
    parser.addHelpOption();
}

// The fallback is returned only when the option is absent; a value that is given but empty comes
// back empty.
QString option(const QCommandLineParser& parser, const char* name, const QString& fallback = {})
{
    return parser.isSet(QLatin1String(name)) ? parser.value(QLatin1String(name)) : fallback;
}

bool seedAdapter(const QCommandLineParser& parser, const QStringList& words)
{
    host::EmulatedAdapter adapter;
    adapter.guid = words.value(1);
    adapter.connectionName = option(parser, "name");
    adapter.description = option(parser, "description");
    // A missing --index becomes 0, and so does a non-numeric one, since toInt then fails.
    adapter.interfaceIndex = option(parser, "index", QStringLiteral("0")).toInt();
    adapter.macAddress = option(parser, "mac");
    adapter.deviceId = option(parser, "device-id");
    // The DNS lists and the PnP id are not fields of the adapter; they go to addAdapter as given.
    return host::HostSeed::addAdapter(adapter, option(parser, "ipv4-dns"), option(parser, "ipv6-dns"),
                                      option(parser, "pnp-id"));
}

bool seedDriver(const QCommandLineParser& parser, const QStringList& words)
{
    host::EmulatedDriver driver;
    driver.moduleName = words.value(1);
    driver.path = option(parser, "path");
    // Fallbacks chain: the display name defaults to the module name and the description to the
    // display name, while state and start mode keep the values EmulatedDriver starts with.
    driver.displayName = option(parser, "display-name", driver.moduleName);
    driver.description = option(parser, "description", driver.displayName);
    driver.state = option(parser, "state", driver.state);
    driver.startMode = option(parser, "start-mode", driver.startMode);
    return host::HostSeed::addDriver(driver);
}

bool seedPackage(const QCommandLineParser& parser, const QStringList& words)
{
    host::DriverPackage package;
    package.publishedName = words.value(1);
    package.provider = option(parser, "provider");
    package.className = option(parser, "class", package.className);
    package.date = option(parser, "date");
    package.version = option(parser, "version");
    // The class keeps the DriverPackage default unless --class is given; the date and version
    // default to empty.
    return host::HostSeed::addDriverPackage(package);
}

bool seedService(const QCommandLineParser& parser, const QStringList& words)
{
    host::ServiceRecord service;
    // ServiceRecord holds std::string values, so each one is converted; the display name falls
    // back to the key name and the start type to the record's default.
    service.keyName = words.value(1).toStdString();
    service.binaryPathName = option(parser, "binary").toStdString();
    service.displayName = option(parser, "display-name", words.value(1)).toStdString();
    service.startType = option(parser, "start", QString::fromStdString(service.startType)).toStdString();
    // A missing or non-numeric --pid gives 0.
    service.processId = option(parser, "pid", QStringLiteral("0")).toLongLong();
    return host::HostSeed::addService(service);
}

bool seed(const QCommandLineParser& parser, const QStringList& words)
{
    // words holds the command and its positional arguments; each command matches only with its
    // exact count, so extra or missing words fall through to the usage text.
    const QString command = words.value(0);
    if (command == QLatin1String("adapter") && words.size() == 2)
        return seedAdapter(parser, words);
    if (command == QLatin1String("tap-adapter") && words.size() == 3)
        return host::HostSeed::addAdapter(host::HostSeed::tapAdapter(words.at(1), words.at(2).toInt()));
    if (command == QLatin1String("remove-adapter") && words.size() == 2)
        return host::HostSeed::removeAdapter(words.at(1));
    if (command == QLatin1String("driver") && words.size() == 2)
        return seedDriver(parser, words);
    if (command == QLatin1String("tap-driver") && words.size() == 1)
        return host::HostSeed::addDriver(host::HostSeed::tapDriver());
    if (command == QLatin1String("wireguard-driver") && words.size() == 1)
        return host::HostSeed::addDriver(host::HostSeed::wireGuardDriver());
    if (command == QLatin1String("package") && words.size() == 2)
        return seedPackage(parser, words);
    if (command == QLatin1String("tap-package") && words.size() == 2)
        return host::HostSeed::addDriverPackage(host::HostSeed::tapDriverPackage(words.at(1)));
    if (command == QLatin1String("wireguard-package") && words.size() == 2)
        return host::HostSeed::addDriverPackage(host::HostSeed::wireGuardDriverPackage(words.at(1)));
    if (command == QLatin1String("service") && words.size() == 2)
        return seedService(parser, words);
    if (command == QLatin1String("registry") && words.size() == 4)
        return host::HostSeed::setRegistryValue(words.at(1), words.at(2), words.at(3));
    // Reached for an unknown command, a wrong word count, or no command at all, since
    // words.value(0) is then empty.
    std::fprintf(stderr, "winhost-seed: unknown command or wrong arguments\n%s", commandHelp);
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeds the emulated Windows host below $WINHOST_ROOT."));
    defineOptions(parser);
    // process handles --help and unknown options itself and ends the program there, so seed only
    // receives parsed input.
    parser.process(application);
    // Any false from seed, whether from a rejected command or from a HostSeed call, ends with exit
    // status 1.
    if (!seed(parser, parser.positionalArguments())) {
        std::fprintf(stderr, "winhost-seed: nothing written\n");
        return 1;
    }
    return 0;
}

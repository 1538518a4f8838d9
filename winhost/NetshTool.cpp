/*
 * Handles netsh DNS server commands for the emulated host. run parses the arguments into a
 * DnsCommand, finds the adapter in host::AdapterTable, and runSet or runAdd then reads and
 * rewrites the comma-separated NameServer value under the adapter's Tcpip or Tcpip6 interface key.
 * After a successful change mirrorDefaultAdapter passes the default adapter's IPv4 and then IPv6
 * servers to ResolverMirror when a mirror is requested. Each failure prints a message and a blank
 * line and returns 1.
 */
#include "NetshTool.h"

#include "Console.h"
#include "ResolverMirror.h"
#include "host/AdapterTable.h"
#include "host/HostSeed.h"
#include "host/Registry.h"

#include <QMap>

#include <arpa/inet.h>

namespace NetshTool {
namespace {

const QString nameServerValue = QStringLiteral("NameServer");

enum class Family { Ipv4, Ipv6 };

// One "dns" command with its parameters by tag (name, source, address, ...).
struct DnsCommand
{
    // IPv4 unless parse finds "ipv6".
    Family family = Family::Ipv4;
    // Lower-cased; after a successful parse it is "set" or "add".
    QString verb;
    // Keys are lower-cased tag names, each holding the last value given for it.
    QMap<QString, QString> parameters;
};

// Prints the message and a blank line and returns exit code 1.
int fail(const QString& message)
{
    Console::writeLines({message, QString()});
    return 1;
}

bool isDnsContext(const QString& word)
{
    const QString lower = word.toLower();
    return lower == QLatin1String("dns") || lower == QLatin1String("dnsserver") ||
           lower == QLatin1String("dnsservers");
}

// "tag=value", or "tag=" followed by the value as the next argument, or a value
// alone taking the next free positional tag.
bool parseParameters(const QStringList& words, const QStringList& positionalTags,
                     QMap<QString, QString>* parameters)
{
    int nextPositional = 0;
    for (int i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        const int equals = word.indexOf(QLatin1Char('='));
        // equals > 0 keeps "=x" from being a tag, and a word with an unknown tag such as "foo=bar"
        // is taken whole as a positional value.
        const QString tag = equals > 0 ? word.left(equals).toLower() : QString();
        if (!tag.isEmpty() && positionalTags.contains(tag)) {
            QString value = word.mid(equals + 1);
            if (value.isEmpty() && i + 1 < words.size() && !words.at(i + 1).contains(QLatin1Char('=')))
                value = words.at(++i);
            parameters->insert(tag, value);
            continue;
        }
        while (nextPositional < positionalTags.size() &&
               parameters->contains(positionalTags.at(nextPositional)))
            ++nextPositional;
        // More values than free tags fails the whole parse.
        if (nextPositional >= positionalTags.size())
            return false;
        parameters->insert(positionalTags.at(nextPositional++), word);
    }
    return true;
}

bool parse(const QStringList& arguments, DnsCommand* command)
{
    // At least "interface FAMILY VERB dns" is needed before any parameter.
    if (arguments.size() < 4 || arguments.at(0).compare(QLatin1String("interface"), Qt::CaseInsensitive) != 0)
        return false;
    const QString family = arguments.at(1).toLower();
    if (family == QLatin1String("ipv4") || family == QLatin1String("ip"))
        command->family = Family::Ipv4;
    else if (family == QLatin1String("ipv6"))
        command->family = Family::Ipv6;
    else
        return false;
    command->verb = arguments.at(2).toLower();
    if (!isDnsContext(arguments.at(3)))
        return false;
    const QStringList tags = command->verb == QLatin1String("set")
                                 ? QStringList{"name", "source", "address", "register", "validate"}
                                 : QStringList{"name", "address", "index", "validate"};
    if (command->verb != QLatin1String("set") && command->verb != QLatin1String("add"))
        return false;
    // Only name is required here; runAdd checks the address itself.
    return parseParameters(arguments.mid(4), tags, &command->parameters) &&
           command->parameters.contains("name");
}

bool findAdapter(const QString& name, host::EmulatedAdapter* found)
{
    bool isIndex = false;
    // A numeric name is also tried as an interface index; the first adapter in table order
    // matching either way wins.
    const int index = name.toInt(&isIndex);
    for (const host::EmulatedAdapter& adapter : host::AdapterTable::load()) {
        if (adapter.connectionName.compare(name, Qt::CaseInsensitive) == 0 ||
            (isIndex && adapter.interfaceIndex == index)) {
            *found = adapter;
            return true;
        }
    }
    return false;
}

bool isAddressOf(const QString& text, Family family)
{
    // 16 bytes holds an IPv6 address as well as an IPv4 one; inet_pton returns 1 only for a
    // well-formed address of that family.
    unsigned char address[16];
    return ::inet_pton(family == Family::Ipv4 ? AF_INET : AF_INET6, text.toLatin1().constData(), address) ==
           1;
}

QString invalidAddress(const QString& text, Family family)
{
    return QStringLiteral("Invalid address parameter (%1). It should be a valid %2 address.")
        .arg(text, family == Family::Ipv4 ? QStringLiteral("IPv4") : QStringLiteral("IPv6"));
}

QString interfaceKey(const QString& guid, Family family)
{
    const QString interfaces =
        family == Family::Ipv4 ? host::HostSeed::tcpipInterfacesKey : host::HostSeed::tcpip6InterfacesKey;
    return interfaces + QLatin1Char('\\') + guid;
}

QStringList readServers(const QString& guid, Family family)
{
    // A missing or empty value gives an empty list rather than a list holding one empty string.
    const QString text = host::openRegistryKey(interfaceKey(guid, family))->value(nameServerValue).toString();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

bool writeServers(const QString& guid, Family family, const QStringList& servers)
{
    const auto key = host::openRegistryKey(interfaceKey(guid, family));
    // An empty list writes an empty string, which readServers reads back as an empty list.
    key->setValue(nameServerValue, servers.join(QLatin1Char(',')));
    // Syncing first makes status() report whether the write reached storage.
    key->sync();
    return key->status() == QSettings::NoError;
}

int runSet(const DnsCommand& command, const host::EmulatedAdapter& adapter)
{
    const QString source = command.parameters.value("source", QStringLiteral("static")).toLower();
    QString address = command.parameters.value("address");
    if (source != QLatin1String("static") && source != QLatin1String("dhcp"))
        return fail(QStringLiteral("The parameter is incorrect."));
    // dhcp discards any address given, and "none" clears it, so both empty the list.
    if (source == QLatin1String("dhcp") || address.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        address.clear();
    // The address must belong to the command's family; an IPv6 address fails under ipv4.
    if (!address.isEmpty() && !isAddressOf(address, command.family))
        return fail(invalidAddress(address, command.family));
    const QStringList servers = address.isEmpty() ? QStringList() : QStringList{address};
    if (!writeServers(adapter.guid, command.family, servers))
        return fail(QStringLiteral("Access is denied."));
    return 0;
}

int runAdd(const DnsCommand& command, const host::EmulatedAdapter& adapter)
{
    const QString address = command.parameters.value("address");
    if (!isAddressOf(address, command.family))
        return fail(invalidAddress(address, command.family));
    QStringList servers = readServers(adapter.guid, command.family);
    // The duplicate check compares exact text.
    if (servers.contains(address))
        return fail(QStringLiteral("The object is already in the list."));
    // Without index the address goes at the end. With servers [a, b], index 1 inserts at the
    // front, and index 5 gives qMin(4, 2) = 2, the end.
    int index = servers.size() + 1;
    if (command.parameters.contains("index")) {
        bool isNumber = false;
        index = command.parameters.value("index").toInt(&isNumber);
        if (!isNumber || index < 1)
            return fail(QStringLiteral("The parameter is incorrect."));
    }
    servers.insert(qMin(index - 1, servers.size()), address);
    if (!writeServers(adapter.guid, command.family, servers))
        return fail(QStringLiteral("Access is denied."));
    return 0;
}

// In the lab the client namespace's resolver follows the default adapter.
int mirrorDefaultAdapter()
{
    // No mirror requested counts as success.
    if (!ResolverMirror::isRequested())
        return 0;
    host::EmulatedAdapter adapter;
    QStringList servers;
    // Without a default adapter an empty list is mirrored.
    if (host::AdapterTable::defaultAdapter(&adapter))
        servers = readServers(adapter.guid, Family::Ipv4) + readServers(adapter.guid, Family::Ipv6);
    QString error;
    if (!ResolverMirror::write(servers, &error)) {
        Console::writeErrorLines({error});
        return 1;
    }
    return 0;
}

} // namespace

int run(const QStringList& arguments)
{
    DnsCommand command;
    if (!parse(arguments, &command))
        return fail(
            QStringLiteral("The following command was not found: %1.").arg(arguments.join(QLatin1Char(' '))));
    host::EmulatedAdapter adapter;
    if (!findAdapter(command.parameters.value("name"), &adapter))
        return fail(QStringLiteral("The filename, directory name, or volume label syntax is incorrect."));
    const int exitCode =
        command.verb == QLatin1String("set") ? runSet(command, adapter) : runAdd(command, adapter);
    if (exitCode != 0)
        return exitCode;
    Console::writeLines({QString()});
    // The registry change is already written when this runs, so a mirror failure returns 1 after a
    // successful change.
    return mirrorDefaultAdapter();
}

} // namespace NetshTool

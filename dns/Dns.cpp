/*
 * Carries out one run of the DNS helper. The constructor reads the mode word and the adapter
 * arguments. run() turns "reset" into a "user" run fed from the data file, parses the "id@servers"
 * arguments into per-adapter requests and family-wide server lists, loads the adapters, then
 * switches to the VPN's or the user's servers. The INI data file carries state between runs:
 * UserDns/Args holds the user's servers as recorded before a VPN switch, and a VpnDns group means
 * a "vpn" run has not yet been followed by a "user" one. Each record is synced to disk before any
 * adapter changes.
 */
#include "Dns.h"

#include "ApplicationPaths.h"
#include "DnsManager.h"
#include "DnsProxyConfiguration.h"
#include "DnsProxyProcess.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QSettings>

namespace {

const QString argumentsKey = QStringLiteral("Args");
const QString ipv4Key = QStringLiteral("IPv4");
const QString ipv6Key = QStringLiteral("IPv6");
// Where the shipped proxy configuration listens (listen_addresses).
const QString proxyListenAddress = QStringLiteral("127.0.0.1");

// The adapter id of an "id@servers" argument: the text before the first '@', or the whole argument
// when it has none.
QString adapterIdOf(const QString& argument)
{
    return argument.section(QLatin1Char('@'), 0, 0);
}

// Sorts one address into its family's lists; anything else is dropped. Some
// texts with fewer than three dots ("1.2.3") parse as IPv4 addresses, hence the count.
void classifyAddress(const QString& address, QStringList& adapterIpv4, QStringList& adapterIpv6,
                     QStringList& allIpv4, QStringList& allIpv6)
{
    QHostAddress parsed;
    if (!parsed.setAddress(address))
        return;
    if (parsed.protocol() == QAbstractSocket::IPv4Protocol && address.count(QLatin1Char('.')) == 3) {
        adapterIpv4.append(address);
        allIpv4.append(address);
    } else if (parsed.protocol() == QAbstractSocket::IPv6Protocol) {
        adapterIpv6.append(address);
        allIpv6.append(address);
    }
}

} // namespace

Dns::Dns(const QStringList& arguments, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Dns"));
    const QString modeWord = arguments.value(0);
    // Any other first word leaves the mode None, which isValid rejects, so the constructor only
    // logs the arguments as invalid.
    if (modeWord == QLatin1String("reset"))
        m_mode = Mode::Reset;
    else if (modeWord == QLatin1String("vpn"))
        m_mode = Mode::Vpn;
    else if (modeWord == QLatin1String("user"))
        m_mode = Mode::User;
    // In reset mode any further words are ignored; the arguments come from the data file in run().
    if (m_mode != Mode::Reset)
        m_arguments = arguments.mid(1);

    if (!isValid()) {
        qWarning().noquote() << objectName() + QStringLiteral(": Invalid command line arguments");
        return;
    }
    QString text = QStringLiteral("Initialized with '%1' mode").arg(modeName(m_mode));
    if (m_mode != Mode::Reset)
        text += QStringLiteral(" and args '%1'").arg(m_arguments.join(QLatin1Char(' ')));
    log(text);
}

bool Dns::isValid() const
{
    // "vpn" and "user" need at least one adapter argument; "reset" needs none.
    return m_mode == Mode::Reset || ((m_mode == Mode::Vpn || m_mode == Mode::User) && !m_arguments.isEmpty());
}

bool Dns::run()
{
    if (!isValid())
        return false;
    log(QStringLiteral("Process started"));

    // Reset becomes a user run on the recorded arguments, so everything below only tells VPN and
    // user apart.
    if (m_mode == Mode::Reset) {
        log(QStringLiteral("Resetting DNS settings..."));
        m_arguments.clear();
        m_mode = Mode::User;
        takeArgumentsFromDataFile();
    }

    DnsManager manager;
    NetworkConnectionList requested;
    Servers servers = parseArguments(requested);
    manager.load();
    servers.ipv4.removeDuplicates();
    servers.ipv6.removeDuplicates();

    QSettings data(ApplicationPaths::dnsDataFilePath(), QSettings::IniFormat);
    if (m_mode == Mode::Vpn) {
        if (!switchToVpn(manager, data, servers))
            return false;
    } else {
        switchToUser(manager, data, requested);
    }
    // On the user path this puts the removal of the VpnDns group on disk.
    data.sync();
    log(QStringLiteral("Process finished"));
    return true;
}

void Dns::takeArgumentsFromDataFile()
{
    const QString path = ApplicationPaths::dnsDataFilePath();
    if (!QFile::exists(path)) {
        // With no record of the user's servers the arguments stay empty, so no adapter takes
        // requested servers; the flag makes switchToUser clear proxy servers left on the adapters
        // instead.
        m_noDataFile = true;
        log(QStringLiteral("DNS data file doesn't exist, resetting to default values"));
        return;
    }
    m_arguments = recordedArguments(QSettings(path, QSettings::IniFormat));
}

QStringList Dns::recordedArguments(const QSettings& data) const
{
    // A hand-written value with commas and no quotes reads as a list; its parts
    // joined again give the text as written.
    const QVariant value = data.value(m_userGroup + QLatin1Char('/') + argumentsKey);
    const QString text =
        value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
    return text.simplified().split(m_listSeparator, Qt::SkipEmptyParts);
}

Dns::Servers Dns::parseArguments(NetworkConnectionList& requested) const
{
    Servers all;
    for (const QString& argument : m_arguments) {
        const QStringList parts = argument.split(QLatin1Char('@'));
        QStringList addresses;
        // An argument without exactly one '@' gets no addresses, yet its adapter is still
        // requested, with empty server lists.
        if (parts.size() == 2) {
            const QString text = parts.at(1);
            addresses = text.contains(QLatin1Char(',')) ? text.split(QLatin1Char(','), Qt::SkipEmptyParts)
                                                        : QStringList{text.simplified()};
        }
        QStringList ipv4;
        QStringList ipv6;
        for (const QString& address : addresses)
            classifyAddress(address.trimmed(), ipv4, ipv6, all.ipv4, all.ipv6);
        const QString id = parts.first();
        // takeRequested matches requests by id only, so the id also stands in for the name.
        requested.add(id, id, DnsSettings(ipv4), DnsSettings(ipv6));
    }
    return all;
}

bool Dns::switchToVpn(DnsManager& manager, QSettings& data, const Servers& vpnServers)
{
    log(QStringLiteral("Switch to VPN DNS: '%1'").arg(vpnServers.ipv4.join(QLatin1Char(','))));
    // The user's servers are recorded first, while the adapters still carry them, or kept from an
    // earlier VPN run.
    recordUserDns(manager, data);

    Servers applied = vpnServers;
    if (startsDnsProxy(vpnServers.ipv4)) {
        DnsProxyConfiguration configuration;
        if (!configuration.prepare()) {
            qCritical().noquote() << objectName() + QStringLiteral(": Can't prepare configuration for DNS!");
            // Returns before VpnDns or any adapter is written, so the adapters keep their servers;
            // only UserDns has been rewritten.
            return false;
        }
        log(QStringLiteral("Starting DNS proxy"));
        DnsProxyProcess::start(DnsProxyConfiguration::configFilePath());
        // The tunnel address only asks for the proxy; the proxy answers on the
        // loopback address, where the adapters must point to reach it.
        applied.ipv4 = QStringList{proxyListenAddress};
    }

    // Recorded before the first adapter changes, so that a run cut short still
    // tells the next "vpn" run that the adapters may carry the VPN's servers.
    data.setValue(m_vpnGroup + QLatin1Char('/') + ipv4Key, applied.ipv4);
    data.setValue(m_vpnGroup + QLatin1Char('/') + ipv6Key, applied.ipv6);
    data.sync();
    // In the proxy case only IPv4 points to the loopback address; IPv6 keeps the VPN's servers.
    manager.applyVpn(DnsSettings(applied.ipv4), DnsSettings(applied.ipv6));
    return true;
}

void Dns::recordUserDns(const DnsManager& manager, QSettings& data)
{
    QStringList arguments = manager.userArguments();
    const QStringList recorded = recordedArguments(data);
    if (data.childGroups().contains(m_vpnGroup) && !recorded.isEmpty()) {
        // An earlier "vpn" run was never followed by "user" (a reconnect, a crash):
        // the adapters may carry the VPN's servers, which must not pass for the
        // user's. The recorded ones stay; only adapters new since then are added.
        log(QStringLiteral("Keeping the user DNS recorded before the earlier VPN switch"));
        QSet<QString> recordedIds;
        for (const QString& argument : recorded)
            recordedIds.insert(adapterIdOf(argument));
        QStringList merged = recorded;
        for (const QString& argument : arguments) {
            if (!recordedIds.contains(adapterIdOf(argument)))
                merged.append(argument);
        }
        arguments = merged;
    }
    // The group is removed whole, so no older key outlives the new record.
    data.remove(m_userGroup);
    data.setValue(m_userGroup + QLatin1Char('/') + argumentsKey, arguments.join(m_listSeparator));
    // On disk before any adapter changes: whatever happens next, "reset" can restore them.
    data.sync();
    if (data.status() != QSettings::NoError)
        qWarning().noquote() << objectName() +
                                    QStringLiteral(": Can't write DNS data file '%1'").arg(data.fileName());
}

void Dns::switchToUser(DnsManager& manager, QSettings& data, const NetworkConnectionList& requested)
{
    log(QStringLiteral("Switch to user DNS"));
    // The flag is set only on a reset run without a data file.
    if (m_noDataFile)
        clearProxyEntries(manager);
    manager.takeRequested(requested);
    manager.applyUser();
    // With VpnDns gone, the next "vpn" run takes the adapters' servers as the user's again and
    // records them anew.
    data.remove(m_vpnGroup);
    // The proxy is stopped only after the adapters no longer point to it.
    DnsProxyProcess::stop();
}

void Dns::clearProxyEntries(DnsManager& manager)
{
    log(QStringLiteral("Clear current DNS entries"));
    const NetworkConnectionList& adapters = manager.adapters();
    for (int i = 0; i < adapters.size(); ++i) {
        const NetworkConnection& adapter = adapters.at(i);
        // Only generic adapters are cleared; VPN adapters keep their entries.
        if (adapter.kind() != AdapterKind::Generic)
            continue;
        DnsSettings ipv4 = adapter.dnsIpv4();
        DnsSettings ipv6 = adapter.dnsIpv6();
        if (ipv4.isProxy()) {
            log(QStringLiteral("Clear DNS entries for IPv4 on '%1'").arg(adapter.name()));
            ipv4 = DnsSettings();
        }
        if (ipv6.isProxy()) {
            log(QStringLiteral("Clear DNS entries for IPv6 on '%1'").arg(adapter.name()));
            ipv6 = DnsSettings();
        }
        // Only the list is changed here; applyUser writes it to the system afterwards.
        if (ipv4 != adapter.dnsIpv4() || ipv6 != adapter.dnsIpv6())
            manager.setAdapterServers(i, ipv4, ipv6);
    }
}

bool Dns::startsDnsProxy(const QStringList& ipv4Servers)
{
    if (ipv4Servers.isEmpty())
        return false;
    const QString first = ipv4Servers.first();
    return first == QLatin1String("127.0.0.1") || first.startsWith(QLatin1String("10."));
}

QString Dns::modeName(Mode mode)
{
    switch (mode) {
    case Mode::Reset:
        return QStringLiteral("Reset");
    case Mode::Vpn:
        return QStringLiteral("VPN DNS");
    case Mode::User:
        return QStringLiteral("User DNS");
    case Mode::None:
        break;
    }
    // None has no name; an invalid run never reaches a log line that uses it.
    return QString();
}

void Dns::log(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

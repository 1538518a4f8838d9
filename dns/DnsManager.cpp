/*
 * Reads the machine's network adapters with their static DNS servers and writes new ones. load()
 * takes the GUIDs wmic reports as present, reads each family's NameServer values from the Tcpip
 * and Tcpip6 interface keys, and merges the two lists by position into m_adapters.
 * setAdapterServers and takeRequested edit that list by rebuilding it from plain records. applyVpn
 * and applyUser walk m_adapters, write each family's servers with netsh, check the registry
 * afterwards, and end with a resolver cache flush that falls back to "ipconfig /flushdns" as a
 * child process, whose end is logged through a slot.
 */
#include "DnsManager.h"

#include "Utils.h"
#include "WindowsSystemUtils.h"
#include "host/Registry.h"

#include <QDebug>
#include <QProcess>
#include <QVector>

namespace {

const int commandTimeoutMs = 30000;
const QString networkConnectionsKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-"
                   "BFC1-08002BE10318}");
// The kernel debugger's network adapter: never a connection of the user's.
const QString kernelDebuggerInstanceId = QStringLiteral("ROOT\\KDNIC\\0000");

// An editable copy of one adapter's fields; the list is changed by rebuilding it from these.
struct AdapterRecord
{
    QString id;
    QString name;
    DnsSettings ipv4;
    DnsSettings ipv6;
};

QVector<AdapterRecord> recordsOf(const NetworkConnectionList& list)
{
    QVector<AdapterRecord> records;
    for (int i = 0; i < list.size(); ++i) {
        const NetworkConnection& adapter = list.at(i);
        records.append({adapter.id(), adapter.name(), adapter.dnsIpv4(), adapter.dnsIpv6()});
    }
    return records;
}

// Adapters are added back in the same order, so indices stay valid across an edit.
void refill(NetworkConnectionList& list, const QVector<AdapterRecord>& records)
{
    list.clear();
    for (const AdapterRecord& record : records)
        list.add(record.id, record.name, record.ipv4, record.ipv6);
}

// Any kind other than Generic counts as a VPN adapter.
bool isVpnAdapter(const NetworkConnection& adapter)
{
    return adapter.kind() != AdapterKind::Generic;
}

} // namespace

DnsManager::DnsManager(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DnsManager"));
    // Connected before any flush can start the fallback process, so its end is always logged.
    connect(&m_flushProcess, &ChildProcess::processFinished, this, &DnsManager::onProcessFinished);
}

DnsManager::~DnsManager()
{
    m_flushProcess.waitForFinished();
}

void DnsManager::load()
{
    // Cleared first, so a failed merge leaves no adapters and the later writes touch none.
    m_adapters.clear();
    const QSet<QString> presentIds = presentAdapterIds();
    NetworkConnectionList ipv4List;
    NetworkConnectionList ipv6List;
    readInterfaces(m_ipv4InterfacesKey, presentIds, Family::Ipv4, ipv4List);
    readInterfaces(m_ipv6InterfacesKey, presentIds, Family::Ipv6, ipv6List);

    // The two lists are filtered from separate keys; an id found under only one of them makes the
    // counts differ.
    if (ipv4List.size() != ipv6List.size()) {
        // Merging by position would hand one adapter's servers to another.
        qCritical().noquote() << objectName() + QStringLiteral(": DNS internal issue: Ipv4/Ipv6 mismatch");
        return;
    }
    for (int i = 0; i < ipv4List.size(); ++i) {
        const NetworkConnection& ipv4 = ipv4List.at(i);
        // Id and name come from the IPv4 entry; the IPv6 servers come from the entry at the same
        // position.
        m_adapters.add(ipv4.id(), ipv4.name(), ipv4.dnsIpv4(), ipv6List.at(i).dnsIpv6());
    }
    logAdapters();
}

QSet<QString> DnsManager::presentAdapterIds() const
{
    const QStringList lines =
        ChildProcess::run(QStringLiteral("wmic"),
                          {QStringLiteral("nic"), QStringLiteral("where"), QStringLiteral("GUID is not null"),
                           QStringLiteral("get"), QStringLiteral("GUID")},
                          true);
    QSet<QString> ids;
    for (const QString& line : lines) {
        // Only lines starting with '{' are GUIDs, which skips the "GUID" header and blank lines;
        // ids are uppercased so the match ignores case.
        const QString id = line.simplified();
        if (id.startsWith(QLatin1Char('{')))
            ids.insert(id.toUpper());
    }
    return ids;
}

void DnsManager::readInterfaces(const QString& interfacesKey, const QSet<QString>& presentIds, Family family,
                                NetworkConnectionList& list) const
{
    const auto key = host::openRegistryKey(interfacesKey);
    for (const QString& id : key->childGroups()) {
        const QString name = connectionName(id);
        // Skipped: adapters without a connection name, the kernel debugger's included, and those
        // wmic did not report.
        if (name.isEmpty() || !presentIds.contains(id.toUpper()))
            continue;
        const QString text = key->value(id + QLatin1Char('/') + m_nameServerValue).toString();
        const DnsSettings servers(text.isEmpty() ? QStringList() : text.split(QLatin1Char(',')));
        if (family == Family::Ipv4)
            list.add(id, name, servers, DnsSettings());
        else
            list.add(id, name, DnsSettings(), servers);
    }
}

QString DnsManager::connectionName(const QString& id) const
{
    const auto connection = host::openRegistryKey(networkConnectionsKey + QLatin1Char('\\') + id +
                                                  QStringLiteral("\\Connection"));
    if (connection->value(QStringLiteral("PnPInstanceId")).toString() == kernelDebuggerInstanceId)
        return QString();
    return connection->value(QStringLiteral("Name")).toString();
}

QString DnsManager::nameServer(const QString& id, Family family) const
{
    // Read from the registry on each call, so setServers compares against what the system holds
    // now, not the loaded list.
    const QString interfacesKey = family == Family::Ipv4 ? m_ipv4InterfacesKey : m_ipv6InterfacesKey;
    return host::openRegistryKey(interfacesKey + QLatin1Char('\\') + id)->value(m_nameServerValue).toString();
}

void DnsManager::logAdapters() const
{
    for (int i = 0; i < m_adapters.size(); ++i) {
        const NetworkConnection& adapter = m_adapters.at(i);
        log(QStringLiteral("'%1' (%2), IPv4: '%3', IPv6: '%4'")
                .arg(adapter.name(), adapter.kindName(), adapter.dnsIpv4().logText(),
                     adapter.dnsIpv6().logText()));
    }
}

QStringList DnsManager::userArguments() const
{
    QStringList arguments;
    for (int i = 0; i < m_adapters.size(); ++i)
        arguments.append(userArgument(m_adapters.at(i)));
    return arguments;
}

QString DnsManager::userArgument(const NetworkConnection& adapter)
{
    // The result has the form "id@servers" that Dns::parseArguments reads back.
    const QString servers =
        Utils::joinNonEmpty({adapter.dnsIpv4().text(), adapter.dnsIpv6().text()}, QStringLiteral(","));
    return QStringLiteral("%1@%2").arg(adapter.id(), servers);
}

void DnsManager::setAdapterServers(int index, const DnsSettings& ipv4, const DnsSettings& ipv6)
{
    QVector<AdapterRecord> records = recordsOf(m_adapters);
    // An index outside the list changes nothing.
    if (index < 0 || index >= records.size())
        return;
    records[index].ipv4 = ipv4;
    records[index].ipv6 = ipv6;
    refill(m_adapters, records);
}

void DnsManager::takeRequested(const NetworkConnectionList& requested)
{
    QVector<AdapterRecord> records = recordsOf(m_adapters);
    // Adapters without a matching request keep their servers; requests for ids not in the list are
    // ignored.
    for (AdapterRecord& record : records) {
        for (int i = 0; i < requested.size(); ++i) {
            if (requested.at(i).id() == record.id) {
                record.ipv4 = requested.at(i).dnsIpv4();
                record.ipv6 = requested.at(i).dnsIpv6();
                break;
            }
        }
    }
    refill(m_adapters, records);
}

void DnsManager::applyVpn(const DnsSettings& ipv4, const DnsSettings& ipv6)
{
    log(QStringLiteral("Set DNS settings from VPN, IPv4 DNS: (%1), IPv6 DNS: (%2)")
            .arg(ipv4.text(), ipv6.text()));
    for (int i = 0; i < m_adapters.size(); ++i) {
        const NetworkConnection& adapter = m_adapters.at(i);
        // Every adapter, VPN adapters included, gets the same lists.
        setServers(adapter.id(), adapter.name(), ipv4.text(), Family::Ipv4);
        setServers(adapter.id(), adapter.name(), ipv6.text(), Family::Ipv6);
    }
    m_mode = 1;
    flush();
}

void DnsManager::applyUser()
{
    log(QStringLiteral("Set DNS settings from user"));
    for (int i = 0; i < m_adapters.size(); ++i) {
        const NetworkConnection& adapter = m_adapters.at(i);
        // VPN adapters are left as they are.
        if (isVpnAdapter(adapter))
            continue;
        setServers(adapter.id(), adapter.name(), adapter.dnsIpv4().text(), Family::Ipv4);
        setServers(adapter.id(), adapter.name(), adapter.dnsIpv6().text(), Family::Ipv6);
    }
    m_mode = 0;
    flush();
}

bool DnsManager::setServers(const QString& id, const QString& name, const QString& servers, Family family)
{
    const QString lineFormat = QStringLiteral("Replace DNS settings for ID: %1, name: '%2' (%3) -> (%4)%5");
    const QString oldServers = nameServer(id, family);
    // The texts are compared exactly; equal text means no netsh call at all.
    if (oldServers == servers) {
        log(lineFormat.arg(id, name, oldServers, servers, QStringLiteral(", skipped")));
        return true;
    }

    const QString familyWord = family == Family::Ipv4 ? QStringLiteral("ipv4") : QStringLiteral("ipv6");
    const QStringList addresses = servers.split(QLatin1Char(','));
    for (int i = 0; i < addresses.size(); ++i) {
        if (i == 0) {
            runNetsh({QStringLiteral("interface"), familyWord, QStringLiteral("set"), QStringLiteral("dns"),
                      QStringLiteral("name="), name, QStringLiteral("static"), addresses.at(i),
                      QStringLiteral("primary"), QStringLiteral("validate=no")});
        } else {
            runNetsh({QStringLiteral("interface"), familyWord, QStringLiteral("add"), QStringLiteral("dns"),
                      QStringLiteral("name="), name, addresses.at(i), QStringLiteral("index=%1").arg(i + 1)});
        }
    }

    // Success is judged by the registry afterwards; a netsh failure is only logged.
    const bool status = nameServer(id, family) == servers;
    log(lineFormat.arg(id, name, oldServers, servers,
                       QStringLiteral(", status: '%1'").arg(Utils::boolText(status))));
    return status;
}

void DnsManager::runNetsh(const QStringList& arguments)
{
    // Arguments go to the program one by one, never through a shell, so adapter
    // names and addresses cannot change what runs.
    QProcess process;
    process.start(QStringLiteral("netsh"), arguments);
    // Starting and finishing may each take up to 30 seconds; a process still running after that is
    // killed.
    bool finished = process.waitForStarted(commandTimeoutMs) && process.waitForFinished(commandTimeoutMs);
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        // Waiting after the kill lets the output and exit status settle before they are read.
        process.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).simplified();
    // Only a failed or timed-out call is logged.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        log(QStringLiteral("Subprocess (%1) finished with status: '%2', output: '%3'")
                .arg(arguments.join(QLatin1Char(' ')), Utils::boolText(false), output));
    }
}

void DnsManager::flush()
{
    // The system call is tried first; the fallback runs asynchronously.
    const bool flushed = WindowsSystemUtils::flushDnsCache();
    log(QStringLiteral("Flush DNS finished with status '%1'").arg(Utils::boolText(flushed)));
    if (flushed)
        return;
    log(QStringLiteral("Flush DNS (failback)"));
    // Not waited for here; the destructor waits for it.
    m_flushProcess.start(QStringLiteral("ipconfig"), {QStringLiteral("/flushdns")});
}

void DnsManager::onProcessFinished(bool success)
{
    log(QStringLiteral("Flush DNS process finished with status '%1'").arg(Utils::boolText(success)));
}

void DnsManager::log(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

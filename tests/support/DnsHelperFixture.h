#pragma once

// Shared by the DNS helper tests: a fresh emulated host with the Windows
// stand-ins, adapters seeded into it, runs of the real dns.exe as a process,
// and what they left in the registry, the DNS data file and the proxy folder.

#include "TestFiles.h"
#include "TestHost.h"
#include "host/AdapterTable.h"
#include "host/HostSeed.h"
#include "host/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace DnsTest {

const QString ethernetId = QStringLiteral("{1F2E3D4C-0000-4000-8000-00000000000A}");
const QString wifiId = QStringLiteral("{1F2E3D4C-0000-4000-8000-00000000000B}");
const QString tapId = QStringLiteral("{1F2E3D4C-0000-4000-8000-00000000000C}");
const QString wintunId = QStringLiteral("{1F2E3D4C-0000-4000-8000-00000000000D}");

enum class Family { Ipv4, Ipv6 };

// One finished run of dns.exe.
struct Run
{
    int exitCode = -2;
    QString output;

    int count(const QString& text) const { return output.count(text); }
    bool contains(const QString& text) const { return output.contains(text); }
};

// A file of the DNS proxy's configuration as the DNS helper ships it.
inline QString shippedProxyFile(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../../dns/resources/config/dnsproxy/") + name;
}

using TestFiles::readFile;
using TestFiles::writeFile;

// An emulated host for one test, with the stand-ins installed.
class Host
{
public:
    Host() { m_valid = m_host.isValid() && m_host.installStandIns(); }
    ~Host() { killProxies(); }

    bool isValid() const { return m_valid; }
    const TestHost& testHost() const { return m_host; }

    bool addAdapter(const QString& id, const QString& name, int index, const QString& ipv4 = {},
                    const QString& ipv6 = {}, const QString& deviceId = QStringLiteral("pci\\ven_8086"),
                    const QString& pnpInstanceId = {}) const
    {
        host::EmulatedAdapter adapter;
        adapter.guid = id;
        adapter.connectionName = name;
        adapter.description = name + QStringLiteral(" adapter");
        adapter.interfaceIndex = index;
        adapter.macAddress = QStringLiteral("00-15-5D-00-00-%1").arg(index, 2, 10, QLatin1Char('0'));
        adapter.deviceId = deviceId;
        return m_host.addAdapter(adapter, ipv4, ipv6, pnpInstanceId);
    }

    // Ethernet and Wi-Fi (generic) and a TAP and a Wintun adapter, each with servers of its own.
    bool addUsualAdapters() const
    {
        return addAdapter(ethernetId, QStringLiteral("Ethernet"), 4, QStringLiteral("192.168.1.1,8.8.4.4"),
                          QStringLiteral("2001:db8::53")) &&
               addAdapter(wifiId, QStringLiteral("Wi-Fi"), 7, QStringLiteral("9.9.9.9")) &&
               addAdapter(tapId, QStringLiteral("Local Area Connection 12"), 12, QStringLiteral("10.8.0.1"),
                          {}, QStringLiteral("tap0901")) &&
               addAdapter(wintunId, QStringLiteral("OrvaneTunnel"), 15, QStringLiteral("10.9.0.1"), {},
                          QStringLiteral("Wintun"));
    }

    QString nameServer(const QString& id, Family family = Family::Ipv4) const
    {
        const QString key =
            family == Family::Ipv4 ? host::HostSeed::tcpipInterfacesKey : host::HostSeed::tcpip6InterfacesKey;
        return host::openRegistryKey(key + QLatin1Char('\\') + id)
            ->value(QStringLiteral("NameServer"))
            .toString();
    }

    bool setNameServer(const QString& id, const QString& servers, Family family = Family::Ipv4) const
    {
        const QString key =
            family == Family::Ipv4 ? host::HostSeed::tcpipInterfacesKey : host::HostSeed::tcpip6InterfacesKey;
        return m_host.setRegistryValue(key + QLatin1Char('\\') + id, QStringLiteral("NameServer"), servers);
    }

    QString dataFile() const { return m_host.sharedDataFolder() + QStringLiteral("/dns.dat"); }
    QString proxyFolder() const { return m_host.sharedDataFolder() + QStringLiteral("/dnsproxy"); }

    QVariant data(const QString& key) const { return QSettings(dataFile(), QSettings::IniFormat).value(key); }
    bool hasDataGroup(const QString& group) const
    {
        return QSettings(dataFile(), QSettings::IniFormat).childGroups().contains(group);
    }

    // Replaces netsh by a recorder that writes each call, its arguments joined by
    // "|", to netsh-calls.txt and then runs the stand-in. With crashAfter > 0 the
    // call of that number ends its caller (dns.exe) at once, as a crash would.
    bool recordNetshCalls(int crashAfter = 0) const
    {
        const QString system32 = m_host.windowsFolder() + QStringLiteral("/system32/");
        const QString standIn =
            QFileInfo(TestHost::standInFolder() + QStringLiteral("/netsh")).canonicalFilePath();
        const QByteArray script =
            QByteArray("#!/bin/bash\n") + "calls=\"$WINHOST_ROOT/netsh-calls.txt\"\n" +
            "(IFS='|'; echo \"$*\") >> \"$calls\"\n" + "(exec -a netsh \"" + standIn.toUtf8() +
            "\" \"$@\")\n" + "status=$?\n" + "if [ " + QByteArray::number(crashAfter) +
            " -gt 0 ] && [ $(wc -l < \"$calls\") -eq " + QByteArray::number(crashAfter) +
            " ]; then kill -KILL $PPID; fi\n" + "exit $status\n";
        bool ok = true;
        for (const QString& name : {QStringLiteral("netsh"), QStringLiteral("netsh.exe")}) {
            QFile::remove(system32 + name);
            ok = writeFile(system32 + name, script) && ok;
            ok = QFile::setPermissions(system32 + name,
                                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
                 ok;
        }
        return ok;
    }
    QStringList netshCalls() const
    {
        return QString::fromUtf8(readFile(m_host.root() + QStringLiteral("/netsh-calls.txt")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void clearNetshCalls() const { QFile::remove(m_host.root() + QStringLiteral("/netsh-calls.txt")); }

    Run runDns(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(TestHost::applicationFolder() + QStringLiteral("/dns.exe"), arguments);
        Run run;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
        run.output = QString::fromUtf8(process.readAll());
        return run;
    }

    // The DNS proxy's configuration made to listen on a free loopback port instead
    // of port 53, so that tests never take the machine's DNS port.
    bool writeTestProxyConfiguration() const
    {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        const quint16 port = probe.localPort();
        probe.close();
        QByteArray toml = readFile(shippedProxyFile(QStringLiteral("dnscrypt-proxy.toml")));
        toml.replace("listen_addresses = ['127.0.0.1:53']",
                     "listen_addresses = ['127.0.0.1:" + QByteArray::number(port) + "']");
        return toml.contains(QByteArray::number(port)) &&
               writeFile(proxyFolder() + "/dnscrypt-proxy.toml", toml);
    }

    // The DNS proxies running on this host's configuration.
    QList<qint64> proxyProcessIds() const
    {
        const QByteArray configPath = (proxyFolder() + QStringLiteral("/dnscrypt-proxy.toml")).toUtf8();
        QList<qint64> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isNumber = false;
            const qint64 processId = entry.toLongLong(&isNumber);
            const QByteArray status = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
            const bool ended = status.contains(") Z ") || status.contains(") X ");
            if (isNumber && !ended &&
                readFile(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0').contains(configPath))
                found.append(processId);
        }
        return found;
    }

    // Ends them by their process ids.
    void killProxies() const
    {
        for (const qint64 processId : proxyProcessIds())
            ::kill(static_cast<pid_t>(processId), SIGKILL);
    }

private:
    TestHost m_host;
    bool m_valid = false;
};

} // namespace DnsTest

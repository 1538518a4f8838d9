// dns.exe run as a process against a seeded emulated host: what it leaves in the
// adapters' registry settings, in dns.dat and in the proxy folder.

#include "DnsHelperFixture.h"
#include "host/DnsApi.h"

#include <QtTest>

using namespace DnsTest;

namespace {

const QString ethernetUser = QStringLiteral("192.168.1.1,8.8.4.4");
const QString ethernetUserIpv6 = QStringLiteral("2001:db8::53");
const QString wifiUser = QStringLiteral("9.9.9.9");
// dns.exe exits with -1, which the system reads as 255.
const int failureExitCode = 255;

QString arg(const QString& id, const QString& servers)
{
    return id + QLatin1Char('@') + servers;
}

} // namespace

class DnsHelperTest : public QObject
{
    Q_OBJECT

private slots:
    void invalidCommandLineChangesNothing_data();
    void invalidCommandLineChangesNothing();
    void vpnSwitchesEveryAdapterAndResetRestores();
    void resetRestoresRecordedServers_data();
    void resetRestoresRecordedServers();
    void resetWithoutDataFileClearsOnlyProxyEntries();
    void addressesAreClassifiedAndAppliedOnce();
    void netshSetsFirstAndAddsTheRestAtTheirIndex();
    void unchangedServersAreSkipped();
    void emptyServerListClearsAdapter();
    void vpnAdaptersAreNotWrittenInUserMode();
    void emptyRegistryEntryIsKept();
    void kernelDebuggerAndUnknownAdaptersAreIgnored();
    void ipv4Ipv6MismatchChangesNothing();
    void flushFallsBackToIpconfig();
    void proxyStartsForPrivateAndLoopbackServers_data();
    void proxyStartsForPrivateAndLoopbackServers();
    void proxyRunsUntilUserMode();
    void proxyStopEndsOnlyTheProxyItStarted();
    void proxyFolderKeepsFilesAndEmptiesLogs();
    void failedProxyPreparationChangesNoAdapter();
    void unwritableDataFileStillSwitches();
    void secondVpnRunKeepsUserServers();
    void resetAfterCrashRestoresUserServers_data();
    void resetAfterCrashRestoresUserServers();
    void allowAddsHostNamesOnly();
};

void DnsHelperTest::invalidCommandLineChangesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no mode") << QStringList();
    QTest::newRow("flush") << QStringList{"flush"};
    QTest::newRow("user without adapters") << QStringList{"user"};
    QTest::newRow("vpn without adapters") << QStringList{"vpn"};
    QTest::newRow("mode in capitals") << QStringList{"VPN", arg(ethernetId, "1.1.1.1")};
}

void DnsHelperTest::invalidCommandLineChangesNothing()
{
    QFETCH(QStringList, arguments);
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const Run run = host.runDns(arguments);
    QCOMPARE(run.exitCode, failureExitCode);
    QCOMPARE(run.count("Dns: Invalid command line arguments"), 1);
    QVERIFY(!run.contains("Process started"));
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
    QVERIFY(!QFile::exists(host.dataFile()));
}

void DnsHelperTest::vpnSwitchesEveryAdapterAndResetRestores()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const QString vpnArgument = arg(ethernetId, "1.1.1.1,2606:4700:4700::1111");
    Run run = host.runDns({"vpn", vpnArgument});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("Dns: Initialized with 'VPN DNS' mode and args '" + vpnArgument + "'"));
    QVERIFY(run.output.indexOf("Dns: Process started") <
            run.output.indexOf("Dns: Switch to VPN DNS: '1.1.1.1'"));
    QVERIFY(
        run.contains("DnsManager: 'Ethernet' (Generic), IPv4: '192.168.1.1,8.8.4.4', IPv6: '2001:db8::53'"));
    QVERIFY(
        run.contains("DnsManager: 'Local Area Connection 12' (OpenVPN TAP), IPv4: '10.8.0.1', IPv6: 'none'"));
    QVERIFY(run.contains("Set DNS settings from VPN, IPv4 DNS: (1.1.1.1), IPv6 DNS: (2606:4700:4700::1111)"));
    QVERIFY(!run.contains("Starting DNS proxy"));
    QVERIFY(run.contains("Dns: Process finished"));
    for (const QString& id : {ethernetId, wifiId, tapId, wintunId}) {
        QCOMPARE(host.nameServer(id), QStringLiteral("1.1.1.1"));
        QCOMPARE(host.nameServer(id, Family::Ipv6), QStringLiteral("2606:4700:4700::1111"));
    }
    QCOMPARE(host.data("UserDns/Args").toString(),
             arg(ethernetId, ethernetUser + "," + ethernetUserIpv6) + ";" + arg(wifiId, wifiUser) + ";" +
                 arg(tapId, "10.8.0.1") + ";" + arg(wintunId, "10.9.0.1"));
    QCOMPARE(host.data("VpnDns/IPv4").toStringList(), QStringList{"1.1.1.1"});
    QCOMPARE(host.data("VpnDns/IPv6").toStringList(), QStringList{"2606:4700:4700::1111"});
    QVERIFY(!host::DnsApi::recordedFlushes().isEmpty());

    run = host.runDns({"reset"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("Dns: Initialized with 'Reset' mode"));
    QVERIFY(!run.contains("mode and args"));
    QVERIFY(run.contains("Dns: Resetting DNS settings..."));
    QVERIFY(run.contains("Dns: Switch to user DNS"));
    QVERIFY(run.contains("DnsProxyProcess: DNS proxy process finished (status="));
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), ethernetUserIpv6);
    QCOMPARE(host.nameServer(wifiId), wifiUser);
    QCOMPARE(host.nameServer(wifiId, Family::Ipv6), QString());
    // VPN adapters are left to their tunnels.
    QCOMPARE(host.nameServer(tapId), QStringLiteral("1.1.1.1"));
    QVERIFY(!host.hasDataGroup("VpnDns"));
    QVERIFY(host.hasDataGroup("UserDns"));
}

void DnsHelperTest::resetRestoresRecordedServers_data()
{
    QTest::addColumn<QByteArray>("dataFile");
    QTest::addColumn<QString>("ethernet");
    QTest::addColumn<QString>("wifi");
    const QByteArray a = ethernetId.toUtf8();
    const QByteArray b = wifiId.toUtf8();
    QTest::newRow("as the helper writes it") << "[UserDns]\nArgs=\"" + a + "@8.8.8.8;" + b + "@\"\n"
                                             << "8.8.8.8"
                                             << "";
    QTest::newRow("trailing commas") << "[UserDns]\nArgs=\"" + a + "@8.8.8.8,;" + b + "@,\"\n"
                                     << "8.8.8.8"
                                     << "";
    QTest::newRow("blanks and empty parts") << "[UserDns]\nArgs=\" ;" + a + "@8.8.8.8 ,1.1.1.1;;\"\n"
                                            << "8.8.8.8,1.1.1.1" << wifiUser;
    // Without quotes the settings format reads a value with commas as a list.
    QTest::newRow("one adapter without quotes") << "[UserDns]\nArgs=" + a + "@8.8.8.8,1.1.1.1\n"
                                                << "8.8.8.8,1.1.1.1" << wifiUser;
}

void DnsHelperTest::resetRestoresRecordedServers()
{
    QFETCH(QByteArray, dataFile);
    QFETCH(QString, ethernet);
    QFETCH(QString, wifi);
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(writeFile(host.dataFile(), dataFile));

    const Run run = host.runDns({"reset"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.contains("DNS data file doesn't exist"));
    QCOMPARE(host.nameServer(ethernetId), ethernet);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QString());
    QCOMPARE(host.nameServer(wifiId), wifi);
    QCOMPARE(host.nameServer(tapId), QStringLiteral("10.8.0.1"));
}

void DnsHelperTest::resetWithoutDataFileClearsOnlyProxyEntries()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "172.16.0.1", "fd00:dead:beef:cafe::1"));
    QVERIFY(host.addAdapter(wifiId, "Wi-Fi", 7, "9.9.9.9,172.16.0.10", "2001:db8::53"));
    QVERIFY(host.addAdapter(tapId, "Local Area Connection 12", 12, "172.16.0.1", {}, "tap0901"));

    const Run run = host.runDns({"reset"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("Dns: DNS data file doesn't exist, resetting to default values"));
    QVERIFY(run.contains("Dns: Clear current DNS entries"));
    QVERIFY(run.contains("Dns: Clear DNS entries for IPv4 on 'Ethernet'"));
    QVERIFY(run.contains("Dns: Clear DNS entries for IPv6 on 'Ethernet'"));
    QVERIFY(!run.contains("on 'Wi-Fi'"));
    QVERIFY(run.contains("DnsProxyProcess: DNS proxy process finished"));
    QCOMPARE(host.nameServer(ethernetId), QString());
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QString());
    QCOMPARE(host.nameServer(wifiId), QStringLiteral("9.9.9.9,172.16.0.10"));
    QCOMPARE(host.nameServer(wifiId, Family::Ipv6), QStringLiteral("2001:db8::53"));
    QCOMPARE(host.nameServer(tapId), QStringLiteral("172.16.0.1"));
}

void DnsHelperTest::addressesAreClassifiedAndAppliedOnce()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const Run run = host.runDns({"vpn", arg(ethernetId, "8.8.8.8,1.2.3,none,2606:4700::1111"),
                                 arg(wifiId, "8.8.8.8,9.9.9.9,,2606:4700::1111,10.0.0")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("Dns: Switch to VPN DNS: '8.8.8.8,9.9.9.9'"));
    QVERIFY(run.contains("IPv4 DNS: (8.8.8.8,9.9.9.9), IPv6 DNS: (2606:4700::1111)"));
    for (const QString& id : {ethernetId, wifiId, tapId, wintunId}) {
        QCOMPARE(host.nameServer(id), QStringLiteral("8.8.8.8,9.9.9.9"));
        QCOMPARE(host.nameServer(id, Family::Ipv6), QStringLiteral("2606:4700::1111"));
    }
}

void DnsHelperTest::netshSetsFirstAndAddsTheRestAtTheirIndex()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "192.168.1.1"));
    QVERIFY(host.recordNetshCalls());

    const Run run = host.runDns({"user", arg(ethernetId, "1.1.1.1,8.8.8.8,9.9.9.9")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(host.netshCalls(),
             QStringList({"interface|ipv4|set|dns|name=|Ethernet|static|1.1.1.1|primary|validate=no",
                          "interface|ipv4|add|dns|name=|Ethernet|8.8.8.8|index=2",
                          "interface|ipv4|add|dns|name=|Ethernet|9.9.9.9|index=3"}));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.1.1.1,8.8.8.8,9.9.9.9"));
    QVERIFY(run.contains("Replace DNS settings for ID: " + ethernetId +
                         ", name: 'Ethernet' (192.168.1.1) -> (1.1.1.1,8.8.8.8,9.9.9.9), status: 'true'"));
}

void DnsHelperTest::unchangedServersAreSkipped()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.recordNetshCalls());

    const Run run = host.runDns({"user", arg(wifiId, wifiUser)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("Replace DNS settings for ID: " + wifiId +
                         ", name: 'Wi-Fi' (9.9.9.9) -> (9.9.9.9), skipped"));
    QVERIFY(run.contains("name: 'Ethernet' (192.168.1.1,8.8.4.4) -> (192.168.1.1,8.8.4.4), skipped"));
    QCOMPARE(host.netshCalls(), QStringList());
}

void DnsHelperTest::emptyServerListClearsAdapter()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.recordNetshCalls());

    const Run run = host.runDns({"user", arg(ethernetId, QString())});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(host.netshCalls(),
             QStringList({"interface|ipv4|set|dns|name=|Ethernet|static||primary|validate=no",
                          "interface|ipv6|set|dns|name=|Ethernet|static||primary|validate=no"}));
    QCOMPARE(host.nameServer(ethernetId), QString());
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QString());
    QVERIFY(run.contains("name: 'Ethernet' (192.168.1.1,8.8.4.4) -> (), status: 'true'"));
}

void DnsHelperTest::vpnAdaptersAreNotWrittenInUserMode()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const Run run =
        host.runDns({"user", arg(tapId, "8.8.8.8"), arg(wintunId, "8.8.8.8"), arg(ethernetId, "8.8.8.8")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("8.8.8.8"));
    QCOMPARE(host.nameServer(tapId), QStringLiteral("10.8.0.1"));
    QCOMPARE(host.nameServer(wintunId), QStringLiteral("10.9.0.1"));
}

void DnsHelperTest::emptyRegistryEntryIsKept()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "8.8.8.8,,1.1.1.1"));
    QVERIFY(host.addAdapter(wifiId, "Wi-Fi", 7, "9.9.9.9"));

    Run run = host.runDns({"user", arg(wifiId, "9.9.9.9")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("'Ethernet' (Generic), IPv4: '8.8.8.8,,1.1.1.1', IPv6: 'none'"));
    QVERIFY(run.contains("name: 'Ethernet' (8.8.8.8,,1.1.1.1) -> (8.8.8.8,,1.1.1.1), skipped"));

    run = host.runDns({"vpn", arg(ethernetId, "1.1.1.1")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(host.data("UserDns/Args").toString().startsWith(arg(ethernetId, "8.8.8.8,,1.1.1.1;")));
}

void DnsHelperTest::kernelDebuggerAndUnknownAdaptersAreIgnored()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "192.168.1.1"));
    QVERIFY(host.addAdapter(wifiId, "Kernel Debug Network Adapter", 9, "4.4.4.4", {}, "kdnic",
                            "ROOT\\KDNIC\\0000"));
    // Interface keys of an adapter that is gone: wmic no longer lists it.
    const QString ghostId = QStringLiteral("{1F2E3D4C-0000-4000-8000-0000000000EE}");
    QVERIFY(host.testHost().setRegistryValue(
        host::HostSeed::networkConnectionsKey + "\\" + ghostId + "\\Connection", "Name", "Ghost"));
    QVERIFY(host.setNameServer(ghostId, "5.5.5.5"));
    QVERIFY(host.setNameServer(ghostId, "", Family::Ipv6));

    const Run run = host.runDns({"vpn", arg(ethernetId, "1.1.1.1")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.1.1.1"));
    QCOMPARE(host.nameServer(wifiId), QStringLiteral("4.4.4.4"));
    QCOMPARE(host.nameServer(ghostId), QStringLiteral("5.5.5.5"));
    QVERIFY(!run.contains("Kernel Debug"));
    QVERIFY(!run.contains("Ghost"));
    QCOMPARE(host.data("UserDns/Args").toString(), arg(ethernetId, "192.168.1.1"));
}

void DnsHelperTest::ipv4Ipv6MismatchChangesNothing()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "192.168.1.1"));
    // A listed adapter with an IPv4 interface key only.
    host::EmulatedAdapter wifi;
    wifi.guid = wifiId;
    wifi.connectionName = QStringLiteral("Wi-Fi");
    wifi.interfaceIndex = 7;
    QVERIFY(host::AdapterTable::store(wifi));
    QVERIFY(host.testHost().setRegistryValue(
        host::HostSeed::networkConnectionsKey + "\\" + wifiId + "\\Connection", "Name", "Wi-Fi"));
    QVERIFY(host.setNameServer(wifiId, "9.9.9.9"));

    const Run run = host.runDns({"vpn", arg(ethernetId, "1.1.1.1")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("critical\tDnsManager: DNS internal issue: Ipv4/Ipv6 mismatch"));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("192.168.1.1"));
    QCOMPARE(host.nameServer(wifiId), QStringLiteral("9.9.9.9"));
}

void DnsHelperTest::flushFallsBackToIpconfig()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "192.168.1.1"));
    // Without a system folder the resolver library does not load; the tools stay
    // reachable on the search path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINDIR", host.testHost().root() + "/NoWindows");

    const Run run = host.runDns({"user", arg(ethernetId, "1.1.1.1")}, environment);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.1.1.1"));
    QVERIFY(run.contains("DnsManager: Flush DNS finished with status 'false'"));
    QVERIFY(run.contains("DnsManager: Flush DNS (failback)"));
    // The helper waits for its flush process before it ends, and says how it went.
    QVERIFY(run.contains("DnsManager: Flush DNS process finished with status 'true'"));
    const QStringList flushes = host::DnsApi::recordedFlushes();
    QCOMPARE(flushes.size(), 1);
    QVERIFY(flushes.first().endsWith("\tipconfig /flushdns"));
}

void DnsHelperTest::proxyStartsForPrivateAndLoopbackServers_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<bool>("startsProxy");
    QTest::addColumn<QString>("appliedIpv4");
    // The tunnel address asks for the proxy, which answers on the loopback address.
    QTest::newRow("10.x") << "10.8.0.1," << true << "127.0.0.1";
    QTest::newRow("loopback") << "127.0.0.1" << true << "127.0.0.1";
    QTest::newRow("public") << "1.1.1.1" << false << "1.1.1.1";
    QTest::newRow("10.x second") << "1.1.1.1,10.8.0.1" << false << "1.1.1.1,10.8.0.1";
    QTest::newRow("IPv6 only") << "fe80::1" << false << "";
}

void DnsHelperTest::proxyStartsForPrivateAndLoopbackServers()
{
    QFETCH(QString, servers);
    QFETCH(bool, startsProxy);
    QFETCH(QString, appliedIpv4);
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.writeTestProxyConfiguration());

    const Run run = host.runDns({"vpn", arg(ethernetId, servers)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.contains("Dns: Starting DNS proxy"), startsProxy);
    QCOMPARE(run.contains("DnsProxyProcess: DNS proxy started with status: true"), startsProxy);
    QCOMPARE(QFile::exists(host.proxyFolder() + "/blocked-names.txt"), startsProxy);
    // The user's servers are on record before anything else happens.
    QVERIFY(run.output.indexOf("Switch to VPN DNS") < run.output.indexOf("Set DNS settings from VPN"));
    QCOMPARE(host.data("UserDns/Args").toString().section(';', 0, 0),
             arg(ethernetId, ethernetUser + "," + ethernetUserIpv6));
    QCOMPARE(host.nameServer(ethernetId), appliedIpv4);
    QCOMPARE(host.nameServer(tapId), appliedIpv4);
}

void DnsHelperTest::proxyRunsUntilUserMode()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.writeTestProxyConfiguration());

    QCOMPARE(host.runDns({"vpn", arg(ethernetId, "127.0.0.1")}).exitCode, 0);
    // Detached: it outlives the helper, in its folder, on its configuration.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(host.proxyFolder() + "/dnscrypt-proxy.log").contains("Ready"), 10000);
    QCOMPARE(host.proxyProcessIds().size(), 1);
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("127.0.0.1"));

    const Run user = host.runDns({"user", arg(ethernetId, ethernetUser)});
    QCOMPARE(user.exitCode, 0);
    QVERIFY(user.contains("DnsProxyProcess: DNS proxy process finished (status=0)"));
    QTRY_VERIFY_WITH_TIMEOUT(host.proxyProcessIds().isEmpty(), 10000);
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
}

// The helper runs as root: another program named like the proxy is none of its
// business.
void DnsHelperTest::proxyStopEndsOnlyTheProxyItStarted()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.writeTestProxyConfiguration());
    const QString other = host.proxyFolder() + "/../other/dnscrypt-proxy.exe";
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    QVERIFY(QFile::copy("/bin/sleep", other));
    QProcess bystander;
    bystander.start(other, {"600"});
    QVERIFY(bystander.waitForStarted());

    QCOMPARE(host.runDns({"vpn", arg(ethernetId, "127.0.0.1")}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(host.proxyProcessIds().size(), 1, 10000);
    QCOMPARE(host.runDns({"user", arg(ethernetId, ethernetUser)}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(host.proxyProcessIds().isEmpty(), 10000);
    QCOMPARE(bystander.state(), QProcess::Running);
    bystander.kill();
    bystander.waitForFinished();
}

void DnsHelperTest::proxyFolderKeepsFilesAndEmptiesLogs()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.writeTestProxyConfiguration());
    const QStringList logFiles{"blocked-names.log", "dnscrypt-proxy.log", "query.log"};
    const QStringList listFiles{"blocked-names.txt",   "forwarding-rules.txt",
                                "public-resolvers.md", "public-resolvers.md.minisig",
                                "relays.md",           "relays.md.minisig"};
    for (const QString& name : listFiles)
        QVERIFY(writeFile(host.proxyFolder() + "/" + name, "edited " + name.toUtf8()));
    for (const QString& name : logFiles)
        QVERIFY(writeFile(host.proxyFolder() + "/" + name, "an old line\n"));
    const QByteArray configuration = readFile(host.proxyFolder() + "/dnscrypt-proxy.toml");
    // A link in place of a log: the file it names is not emptied.
    const QString victim = host.proxyFolder() + "/../victim.txt";
    QVERIFY(writeFile(victim, "precious\n"));
    QVERIFY(QFile::remove(host.proxyFolder() + "/query.log"));
    QVERIFY(QFile::link(victim, host.proxyFolder() + "/query.log"));

    Run run = host.runDns({"vpn", arg(ethernetId, "10.8.0.1")});
    QCOMPARE(run.exitCode, 0);
    for (const QString& name : listFiles)
        QCOMPARE(readFile(host.proxyFolder() + "/" + name), "edited " + name.toUtf8());
    QCOMPARE(readFile(host.proxyFolder() + "/dnscrypt-proxy.toml"), configuration);
    for (const QString& name : logFiles)
        QVERIFY(!readFile(host.proxyFolder() + "/" + name).contains("an old line"));
    QVERIFY(readFile(victim).startsWith("precious\n"));
    QVERIFY(QFile::remove(host.proxyFolder() + "/query.log"));

    QVERIFY(QFile::remove(host.proxyFolder() + "/blocked-names.txt"));
    run = host.runDns({"vpn", arg(ethernetId, "10.8.0.1")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(host.proxyFolder() + "/blocked-names.txt"),
             readFile(shippedProxyFile("blocked-names.txt")));
    QCOMPARE(readFile(host.proxyFolder() + "/relays.md"), QByteArray("edited relays.md"));
}

void DnsHelperTest::failedProxyPreparationChangesNoAdapter()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    // A file where the proxy folder belongs.
    QVERIFY(writeFile(host.proxyFolder(), "not a folder"));

    const Run run = host.runDns({"vpn", arg(ethernetId, "10.8.0.1")});
    QCOMPARE(run.exitCode, failureExitCode);
    QVERIFY(run.contains("critical\tDnsProxyConfiguration: Can't create dnsproxy directory!"));
    QVERIFY(run.contains("critical\tDns: Can't prepare configuration for DNS!"));
    QVERIFY(!run.contains("Process finished"));
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
    QCOMPARE(host.nameServer(tapId), QStringLiteral("10.8.0.1"));
    QVERIFY(host.data("UserDns/Args").toString().startsWith(arg(ethernetId, ethernetUser)));
    QVERIFY(!host.hasDataGroup("VpnDns"));
}

void DnsHelperTest::unwritableDataFileStillSwitches()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    // A folder where the data file belongs.
    QVERIFY(QDir().mkpath(host.dataFile()));

    const Run run = host.runDns({"vpn", arg(ethernetId, "1.1.1.1")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.contains("warning\tDns: Can't write DNS data file"));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.1.1.1"));
}

void DnsHelperTest::secondVpnRunKeepsUserServers()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    QCOMPARE(host.runDns({"vpn", arg(ethernetId, "1.1.1.1")}).exitCode, 0);
    // A reconnect without a switch back in between, now with another adapter present.
    const QString lanId = QStringLiteral("{1F2E3D4C-0000-4000-8000-00000000000F}");
    QVERIFY(host.addAdapter(lanId, "Ethernet 2", 20, "192.168.7.1"));
    const Run second = host.runDns({"vpn", arg(ethernetId, "1.0.0.1")});
    QCOMPARE(second.exitCode, 0);
    QVERIFY(second.contains("Dns: Keeping the user DNS recorded before the earlier VPN switch"));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.0.0.1"));

    QCOMPARE(host.runDns({"reset"}).exitCode, 0);
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), ethernetUserIpv6);
    QCOMPARE(host.nameServer(wifiId), wifiUser);
    QCOMPARE(host.nameServer(lanId), QStringLiteral("192.168.7.1"));

    // After the switch back the next "vpn" records the adapters afresh.
    QVERIFY(host.setNameServer(wifiId, "9.9.9.11"));
    QCOMPARE(host.runDns({"vpn", arg(ethernetId, "1.1.1.1")}).exitCode, 0);
    QVERIFY(host.data("UserDns/Args").toString().contains(arg(wifiId, "9.9.9.11")));
}

void DnsHelperTest::resetAfterCrashRestoresUserServers_data()
{
    QTest::addColumn<int>("crashAfterNetshCall");
    QTest::addColumn<bool>("reconnectBeforeReset");
    // The calls of the run: Ethernet IPv4, Ethernet IPv6, Wi-Fi IPv4, TAP IPv4, Wintun IPv4.
    for (const int call : {1, 2, 3, 5}) {
        QTest::addRow("crash after call %d", call) << call << false;
        QTest::addRow("crash after call %d, then vpn again", call) << call << true;
    }
}

void DnsHelperTest::resetAfterCrashRestoresUserServers()
{
    QFETCH(int, crashAfterNetshCall);
    QFETCH(bool, reconnectBeforeReset);
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    QVERIFY(host.recordNetshCalls(crashAfterNetshCall));

    const Run crashed = host.runDns({"vpn", arg(ethernetId, "1.1.1.1")});
    QCOMPARE(crashed.exitCode, -3);
    QVERIFY(!crashed.contains("Process finished"));
    QCOMPARE(host.netshCalls().size(), crashAfterNetshCall);
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("1.1.1.1"));
    QVERIFY(host.recordNetshCalls());
    if (reconnectBeforeReset)
        QCOMPARE(host.runDns({"vpn", arg(ethernetId, "1.1.1.1")}).exitCode, 0);

    QCOMPARE(host.runDns({"reset"}).exitCode, 0);
    QCOMPARE(host.nameServer(ethernetId), ethernetUser);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), ethernetUserIpv6);
    QCOMPARE(host.nameServer(wifiId), wifiUser);
}

// The allow list gets each host name once, in lower case, for that name only;
// anything else is refused and leaves the list as it was.
void DnsHelperTest::allowAddsHostNamesOnly()
{
    Host host;
    QVERIFY(host.isValid());
    const QString list = host.proxyFolder() + "/allowed-names.txt";
    QCOMPARE(host.runDns({"allow", "Ads.Example.org"}).exitCode, 0);
    QCOMPARE(host.runDns({"allow", "ads.example.org"}).exitCode, 0);
    QCOMPARE(host.runDns({"allow", "cdn.example.net."}).exitCode, 0);
    const QByteArray expected = "=ads.example.org\n=cdn.example.net\n";
    QCOMPARE(readFile(list), expected);
    for (const QString& bad :
         QStringList{"ads.*", "*.example.org", "example", "a b.example", "-x.example", "x..example",
                     "=x.example", "x.example\n=evil.example", QString(300, 'a') + ".example"}) {
        QCOMPARE(host.runDns({"allow", bad}).exitCode, failureExitCode);
        QCOMPARE(readFile(list), expected);
    }
}

QTEST_GUILESS_MAIN(DnsHelperTest)
#include "test_dnshelper.moc"

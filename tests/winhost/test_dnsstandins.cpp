// The Windows tools the DNS helper runs, as their stand-ins answer on the
// emulated host: netsh's DNS commands, wmic's adapter list, ipconfig /flushdns.

#include "DnsHelperFixture.h"
#include "host/DnsApi.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace DnsTest;

namespace {

struct ToolRun
{
    int exitCode = -1;
    // Standard output and standard error together, because of the merged channel mode set below.
    QString output;
};

// Runs a stand-in by its plain name, found on the host's search path.
ToolRun runTool(const QString& name, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(name, arguments);
    ToolRun run;
    // Waits at most 30000 ms. On timeout the process is killed and reaped before returning, so the
    // result keeps exitCode -1 and empty output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crashed tool yields -1 rather than whatever exitCode() reports for an abnormal end.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// Splits on single blanks and keeps empty parts. "name= Ethernet" becomes the two arguments
// "name=" and "Ethernet", and a trailing blank leaves a trailing empty argument. Rows that need an
// empty address therefore append QStringList{""} themselves.
QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '));
}

// Returns 0 when stat fails. The mirroring test compares inodes before and after netsh runs to
// show the file was rewritten in place.
ino_t inodeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_ino : 0;
}

const char* const ResolverSwitch = "WINHOST_RESOLVER_NETNS";

} // namespace

// Each slot builds its own Host and adds the adapters it needs before running any tool.
class DnsStandInsTest : public QObject
{
    Q_OBJECT

private slots:
    void netshChangesNameServer_data();
    void netshChangesNameServer();
    void netshWritesIpv6ToItsOwnKey();
    void netshMirrorsTheDefaultAdapter();
    void netshRefusesABadResolverSwitch_data();
    void netshRefusesABadResolverSwitch();
    void wmicListsAdapterGuids();
    void wmicRefusesUnknownQueries();
    void ipconfigFlushesDnsCache();
};

// before and after are comma-joined IPv4 server lists in the form host.nameServer returns. Rows
// expecting exit code 1 also expect the list unchanged.
void DnsStandInsTest::netshChangesNameServer_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("after");

    const QString set = QStringLiteral("interface ipv4 set dns name= Ethernet static ");
    const QString add = QStringLiteral("interface ipv4 add dns name= Ethernet ");
    // "set ... static" replaces the whole list with the single address given.
    QTest::newRow("set replaces") << "8.8.8.8,1.1.1.1" << words(set + "9.9.9.9 primary validate=no") << 0
                                  << "9.9.9.9";
    // The older "ip set dnsservers" spelling, with key=value tags instead of positional words.
    QTest::newRow("set with tags")
        << "8.8.8.8"
        << words("interface ip set dnsservers name=Ethernet source=static address=9.9.9.9 "
                 "register=primary validate=no")
        << 0 << "9.9.9.9";
    // words() of a string with no trailing blank yields no empty part, so the empty address is
    // appended explicitly; it clears the list.
    QTest::newRow("set empty clears") << "8.8.8.8,1.1.1.1"
                                      << (words("interface ipv4 set dns name= Ethernet static") +
                                          QStringList{""} + words("primary validate=no"))
                                      << 0 << "";
    QTest::newRow("set none clears") << "8.8.8.8" << words(set + "none primary") << 0 << "";
    QTest::newRow("set dhcp clears") << "8.8.8.8" << words("interface ipv4 set dns name= Ethernet dhcp") << 0
                                     << "";
    QTest::newRow("name in other case")
        << "8.8.8.8" << words("interface ipv4 set dns name= ETHERNET static 9.9.9.9") << 0 << "9.9.9.9";
    // "4" is the interface index that the test slot passes to addAdapter, used in place of the
    // adapter name.
    QTest::newRow("interface index as name")
        << "8.8.8.8" << words("interface ipv4 set dns 4 static 9.9.9.9") << 0 << "9.9.9.9";
    QTest::newRow("add at index 2") << "8.8.8.8,1.1.1.1" << words(add + "9.9.9.9 index=2") << 0
                                    << "8.8.8.8,9.9.9.9,1.1.1.1";
    QTest::newRow("add at index 1") << "8.8.8.8" << words(add + "9.9.9.9 index=1") << 0 << "9.9.9.9,8.8.8.8";
    QTest::newRow("add past the end")
        << "8.8.8.8" << words(add + "9.9.9.9 index=7") << 0 << "8.8.8.8,9.9.9.9";
    QTest::newRow("add without index") << "8.8.8.8" << words(add + "9.9.9.9") << 0 << "8.8.8.8,9.9.9.9";
    QTest::newRow("add to empty list") << "" << words(add + "9.9.9.9 index=2") << 0 << "9.9.9.9";
    // Adding an address that is already listed fails and leaves the list as it was.
    QTest::newRow("add twice") << "8.8.8.8" << words(add + "8.8.8.8 index=2") << 1 << "8.8.8.8";
    // words(add) ends with an empty part from add's trailing blank. mid(0, 6) keeps "interface
    // ipv4 add dns name= Ethernet", and the explicit "" stands for the address.
    QTest::newRow("add empty") << "8.8.8.8" << (words(add).mid(0, 6) + QStringList{"", "index=2"}) << 1
                               << "8.8.8.8";
    QTest::newRow("add index 0") << "8.8.8.8" << words(add + "9.9.9.9 index=0") << 1 << "8.8.8.8";
    // "1.2.3" has only two dots, so it is not a full IPv4 address and is refused.
    QTest::newRow("two dots") << "8.8.8.8" << words(set + "1.2.3 primary") << 1 << "8.8.8.8";
    QTest::newRow("IPv6 address to ipv4")
        << "8.8.8.8" << words(set + "2001:db8::1 primary") << 1 << "8.8.8.8";
    QTest::newRow("unknown adapter") << "8.8.8.8"
                                     << words("interface ipv4 set dns name= Nowhere static 9.9.9.9") << 1
                                     << "8.8.8.8";
    QTest::newRow("unknown command") << "8.8.8.8" << words("interface ipv4 show dns") << 1 << "8.8.8.8";
}

void DnsStandInsTest::netshChangesNameServer()
{
    QFETCH(QString, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, after);
    Host host;
    QVERIFY(host.isValid());
    // The IPv6 list is seeded so the last comparison can show that no ipv4 command touches it.
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, before, "2001:db8::53"));

    const ToolRun run = runTool("netsh", arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(host.nameServer(ethernetId), after);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QStringLiteral("2001:db8::53"));
}

// ipv6 commands change only the IPv6 list. The netsh.exe spelling is accepted like plain netsh,
// and an IPv4 address given to "ipv6 add" is refused without being stored.
void DnsStandInsTest::netshWritesIpv6ToItsOwnKey()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "8.8.8.8"));

    QCOMPARE(runTool("netsh",
                     words("interface ipv6 set dns name= Ethernet static 2001:db8::1 primary validate=no"))
                 .exitCode,
             0);
    QCOMPARE(
        runTool("netsh.exe", words("interface ipv6 add dns name= Ethernet 2001:db8::2 index=2")).exitCode, 0);
    QCOMPARE(runTool("netsh", words("interface ipv6 add dns name= Ethernet 9.9.9.9 index=3")).exitCode, 1);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QStringLiteral("2001:db8::1,2001:db8::2"));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("8.8.8.8"));
}

// Expects one GUID per line after a "GUID" header, in the order addUsualAdapters creates the
// adapters.
void DnsStandInsTest::wmicListsAdapterGuids()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const ToolRun run = runTool("wmic", {"nic", "where", "GUID is not null", "get", "GUID"});
    QCOMPARE(run.exitCode, 0);
    // Rows are split on "\r\n", the Windows line ending. Blank rows are skipped below.
    const QStringList lines = run.output.split("\r\n");
    QCOMPARE(lines.first().trimmed(), QStringLiteral("GUID"));
    QStringList guids;
    for (const QString& line : lines.mid(1)) {
        if (!line.trimmed().isEmpty())
            guids.append(line.trimmed());
    }
    QCOMPARE(guids, QStringList({ethernetId, wifiId, tapId, wintunId}));

    // The alias is given in upper case and NetConnectionID is requested first, yet the output must
    // still begin with the GUID column.
    const ToolRun columns = runTool("wmic", {"NIC", "get", "NetConnectionID,GUID"});
    QCOMPARE(columns.exitCode, 0);
    QVERIFY(columns.output.startsWith("GUID"));
    // The tap adapter's GUID is followed, after padding blanks, by its connection name "Local Area
    // Connection 12".
    QVERIFY(columns.output.contains(
        QRegularExpression(QRegularExpression::escape(tapId) + " +Local Area Connection 12")));
}

// A different where-clause, an unknown column and an alias other than nic each exit with 1.
void DnsStandInsTest::wmicRefusesUnknownQueries()
{
    Host host;
    QVERIFY(host.isValid());
    QCOMPARE(runTool("wmic", {"nic", "where", "Name='x'", "get", "GUID"}).exitCode, 1);
    QCOMPARE(runTool("wmic", {"nic", "get", "Secret"}).exitCode, 1);
    QCOMPARE(runTool("wmic", {"process", "get", "Name"}).exitCode, 1);
}

// The lab's namespace resolver follows the first adapter no VPN driver brings,
// in its own file, which keeps its other lines and its inode (a bind mount).
void DnsStandInsTest::netshMirrorsTheDefaultAdapter()
{
    // /etc/netns is writable only by root, so the test is skipped for other users.
    if (::geteuid() != 0)
        QSKIP("Writes below /etc/netns (root)");
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());
    // This tap0901-driven adapter has interface index 2, below Ethernet's 4, yet the resolver file
    // must keep following Ethernet.
    QVERIFY(host.addAdapter(QStringLiteral("{1F2E3D4C-0000-4000-8000-000000000001}"),
                            "Local Area Connection 2", 2, "10.8.0.1", {}, "tap0901"));
    // The process id in the namespace name keeps concurrent test runs from sharing a folder.
    const QString name = QStringLiteral("orvane-test-resolver-%1").arg(QCoreApplication::applicationPid());
    const QString file = QStringLiteral("/etc/netns/%1/resolv.conf").arg(name);
    // The existing nameserver line must be replaced, while the options line must survive every
    // rewrite.
    QVERIFY(writeFile(file, "nameserver 10.77.0.53\noptions timeout:1 attempts:2\n"));
    // Removes the namespace folder and unsets the switch even when a QCOMPARE returns early.
    const auto removeFolder = qScopeGuard([&] {
        QDir(QFileInfo(file).path()).removeRecursively();
        qunsetenv(ResolverSwitch);
    });
    // Recorded before any netsh run. An unchanged inode afterwards shows the file was rewritten in
    // place and not replaced by a new file, which a bind mount would not see.
    const ino_t inode = inodeOf(file);
    qputenv(ResolverSwitch, name.toUtf8());

    QCOMPARE(
        runTool("netsh", words("interface ipv4 set dns name= Ethernet static 172.16.0.1 primary validate=no"))
            .exitCode,
        0);
    // Ethernet's IPv4 servers come first, then its IPv6 server, then the kept options line.
    const QByteArray followed =
        "nameserver 172.16.0.1\nnameserver 2001:db8::53\noptions timeout:1 attempts:2\n";
    QCOMPARE(readFile(file), followed);
    QCOMPARE(inodeOf(file), inode);

    // Other adapters change nothing the resolver sees.
    QCOMPARE(runTool("netsh", words("interface ipv4 set dns name= Wi-Fi static 1.1.1.1 primary")).exitCode,
             0);
    // Adding a server to another adapter also leaves the file byte for byte the same.
    QCOMPARE(runTool("netsh", words("interface ipv4 add dns name= OrvaneTunnel 1.1.1.1 index=1")).exitCode,
             0);
    QCOMPARE(readFile(file), followed);

    QCOMPARE(runTool("netsh", words("interface ipv6 set dns name= Ethernet dhcp")).exitCode, 0);
    QCOMPARE(runTool("netsh", words("interface ipv4 add dns name= Ethernet 10.77.0.53 index=1")).exitCode, 0);
    QCOMPARE(readFile(file),
             QByteArray("nameserver 10.77.0.53\nnameserver 172.16.0.1\noptions timeout:1 attempts:2\n"));
    QCOMPARE(inodeOf(file), inode);
}

void DnsStandInsTest::netshRefusesABadResolverSwitch_data()
{
    // Each value either escapes /etc/netns (empty, "..", "../../tmp/x"), contains a blank, or
    // names a namespace with no resolv.conf.
    QTest::addColumn<QString>("switchValue");
    QTest::newRow("empty") << "";
    QTest::newRow("parent folder") << "..";
    QTest::newRow("path") << "../../tmp/x";
    QTest::newRow("blank") << "orvane lab";
    QTest::newRow("no such namespace file") << "orvane-test-missing-namespace";
}

// The adapter changes, as netsh did its work; the resolver's file is written
// nowhere, and the caller learns of it.
void DnsStandInsTest::netshRefusesABadResolverSwitch()
{
    QFETCH(QString, switchValue);
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, "8.8.8.8"));
    // Where a careless stand-in would write; for ".." the machine's own resolv.conf.
    const QString target = QStringLiteral("/etc/netns/%1/resolv.conf").arg(switchValue);
    // The file's presence and content are recorded first, so the test can show netsh created,
    // changed or removed nothing there.
    const bool existed = QFileInfo::exists(target);
    const QByteArray before = readFile(target);
    qputenv(ResolverSwitch, switchValue.toUtf8());
    // Unsets the switch even when a comparison fails, so later tests do not inherit it.
    const auto unset = qScopeGuard([] { qunsetenv(ResolverSwitch); });

    const ToolRun run =
        runTool("netsh", words("interface ipv4 set dns name= Ethernet static 9.9.9.9 primary"));
    QCOMPARE(run.exitCode, 1);
    // Either message form is accepted. The tool output is printed if neither appears.
    QVERIFY2(run.output.contains(QLatin1String(ResolverSwitch)) || run.output.contains("Cannot rewrite"),
             qPrintable(run.output));
    QCOMPARE(host.nameServer(ethernetId), QStringLiteral("9.9.9.9"));
    QCOMPARE(QFileInfo::exists(target), existed);
    QCOMPARE(readFile(target), before);
}

// /flushdns must record exactly one flush through host::DnsApi. An unsupported switch exits 1 and
// must record none, so the count stays 1.
void DnsStandInsTest::ipconfigFlushesDnsCache()
{
    Host host;
    QVERIFY(host.isValid());

    const ToolRun run = runTool("ipconfig", {"/flushdns"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.output.contains("Successfully flushed the DNS Resolver Cache."));
    QCOMPARE(host::DnsApi::recordedFlushes().size(), 1);
    QCOMPARE(runTool("ipconfig", {"/all"}).exitCode, 1);
    QCOMPARE(host::DnsApi::recordedFlushes().size(), 1);
}

QTEST_GUILESS_MAIN(DnsStandInsTest)
#include "test_dnsstandins.moc"

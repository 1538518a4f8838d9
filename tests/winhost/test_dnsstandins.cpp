// The Windows tools the DNS helper runs, as their stand-ins answer on the
// emulated host: netsh's DNS commands, wmic's adapter list, ipconfig /flushdns.

#include "DnsHelperFixture.h"
#include "host/DnsApi.h"

#include <QProcess>
#include <QtTest>

using namespace DnsTest;

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs a stand-in by its plain name, found on the host's search path.
ToolRun runTool(const QString& name, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(name, arguments);
    ToolRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '));
}

} // namespace

class DnsStandInsTest : public QObject
{
    Q_OBJECT

private slots:
    void netshChangesNameServer_data();
    void netshChangesNameServer();
    void netshWritesIpv6ToItsOwnKey();
    void wmicListsAdapterGuids();
    void wmicRefusesUnknownQueries();
    void ipconfigFlushesDnsCache();
};

void DnsStandInsTest::netshChangesNameServer_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("after");

    const QString set = QStringLiteral("interface ipv4 set dns name= Ethernet static ");
    const QString add = QStringLiteral("interface ipv4 add dns name= Ethernet ");
    QTest::newRow("set replaces") << "8.8.8.8,1.1.1.1" << words(set + "9.9.9.9 primary validate=no") << 0
                                  << "9.9.9.9";
    QTest::newRow("set with tags")
        << "8.8.8.8"
        << words("interface ip set dnsservers name=Ethernet source=static address=9.9.9.9 "
                 "register=primary validate=no")
        << 0 << "9.9.9.9";
    QTest::newRow("set empty clears") << "8.8.8.8,1.1.1.1"
                                      << (words("interface ipv4 set dns name= Ethernet static") +
                                          QStringList{""} + words("primary validate=no"))
                                      << 0 << "";
    QTest::newRow("set none clears") << "8.8.8.8" << words(set + "none primary") << 0 << "";
    QTest::newRow("set dhcp clears") << "8.8.8.8" << words("interface ipv4 set dns name= Ethernet dhcp") << 0
                                     << "";
    QTest::newRow("name in other case")
        << "8.8.8.8" << words("interface ipv4 set dns name= ETHERNET static 9.9.9.9") << 0 << "9.9.9.9";
    QTest::newRow("interface index as name")
        << "8.8.8.8" << words("interface ipv4 set dns 4 static 9.9.9.9") << 0 << "9.9.9.9";
    QTest::newRow("add at index 2") << "8.8.8.8,1.1.1.1" << words(add + "9.9.9.9 index=2") << 0
                                    << "8.8.8.8,9.9.9.9,1.1.1.1";
    QTest::newRow("add at index 1") << "8.8.8.8" << words(add + "9.9.9.9 index=1") << 0 << "9.9.9.9,8.8.8.8";
    QTest::newRow("add past the end")
        << "8.8.8.8" << words(add + "9.9.9.9 index=7") << 0 << "8.8.8.8,9.9.9.9";
    QTest::newRow("add without index") << "8.8.8.8" << words(add + "9.9.9.9") << 0 << "8.8.8.8,9.9.9.9";
    QTest::newRow("add to empty list") << "" << words(add + "9.9.9.9 index=2") << 0 << "9.9.9.9";
    QTest::newRow("add twice") << "8.8.8.8" << words(add + "8.8.8.8 index=2") << 1 << "8.8.8.8";
    QTest::newRow("add empty") << "8.8.8.8" << (words(add).mid(0, 6) + QStringList{"", "index=2"}) << 1
                               << "8.8.8.8";
    QTest::newRow("add index 0") << "8.8.8.8" << words(add + "9.9.9.9 index=0") << 1 << "8.8.8.8";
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
    QVERIFY(host.addAdapter(ethernetId, "Ethernet", 4, before, "2001:db8::53"));

    const ToolRun run = runTool("netsh", arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(host.nameServer(ethernetId), after);
    QCOMPARE(host.nameServer(ethernetId, Family::Ipv6), QStringLiteral("2001:db8::53"));
}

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

void DnsStandInsTest::wmicListsAdapterGuids()
{
    Host host;
    QVERIFY(host.isValid());
    QVERIFY(host.addUsualAdapters());

    const ToolRun run = runTool("wmic", {"nic", "where", "GUID is not null", "get", "GUID"});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.output.split("\r\n");
    QCOMPARE(lines.first().trimmed(), QStringLiteral("GUID"));
    QStringList guids;
    for (const QString& line : lines.mid(1)) {
        if (!line.trimmed().isEmpty())
            guids.append(line.trimmed());
    }
    QCOMPARE(guids, QStringList({ethernetId, wifiId, tapId, wintunId}));

    const ToolRun columns = runTool("wmic", {"NIC", "get", "NetConnectionID,GUID"});
    QCOMPARE(columns.exitCode, 0);
    QVERIFY(columns.output.startsWith("GUID"));
    QVERIFY(columns.output.contains(
        QRegularExpression(QRegularExpression::escape(tapId) + " +Local Area Connection 12")));
}

void DnsStandInsTest::wmicRefusesUnknownQueries()
{
    Host host;
    QVERIFY(host.isValid());
    QCOMPARE(runTool("wmic", {"nic", "where", "Name='x'", "get", "GUID"}).exitCode, 1);
    QCOMPARE(runTool("wmic", {"nic", "get", "Secret"}).exitCode, 1);
    QCOMPARE(runTool("wmic", {"process", "get", "Name"}).exitCode, 1);
}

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

/*
 * Tests how VpnInterfaceInfo lists interfaces and reports them, on a TestHost with emulated
 * adapters. Adapters are added to the host, refresh() reads them with or without the tapOnly
 * filter, and interfaces() returns pairs of description and interface index. report() logs each
 * interface and then the supported protocol names, which come from protocolSupport() as set up in
 * initTestCase.
 */
#include "LogCapture.h"
#include "ProtocolSupportChecks.h"
#include "TestHost.h"
#include "VpnInterfaceInfo.h"

#include <QtTest>

namespace {

using Interfaces = QVector<QPair<QString, int>>;

host::EmulatedAdapter ethernetAdapter(int interfaceIndex)
{
    host::EmulatedAdapter adapter;
    // The interface index, zero-padded to 12 digits, ends the GUID, so each index gives its own
    // GUID: 7 becomes ...-000000000007.
    adapter.guid =
        QStringLiteral("{22222222-0000-0000-0000-%1}").arg(interfaceIndex, 12, 10, QLatin1Char('0'));
    adapter.connectionName = QStringLiteral("Ethernet");
    adapter.description = QStringLiteral("Intel(R) Ethernet Connection I219-V");
    adapter.interfaceIndex = interfaceIndex;
    adapter.macAddress = QStringLiteral("52-54-00-12-34-56");
    adapter.deviceId = QStringLiteral("pci\\ven_8086&dev_15bb");
    return adapter;
}

host::EmulatedAdapter tapAdapter(int interfaceIndex,
                                 const QString& description = QStringLiteral("TAP-Windows Adapter V9"))
{
    // The seeded adapter gets its description replaced so that two adapters of this kind can be
    // told apart in the results.
    host::EmulatedAdapter adapter = host::HostSeed::tapAdapter(
        QStringLiteral("{11111111-0000-0000-0000-%1}").arg(interfaceIndex, 12, 10, QLatin1Char('0')),
        interfaceIndex);
    adapter.description = description;
    return adapter;
}

} // namespace

// Needed so that QVector<host::EmulatedAdapter> can serve as a QTest data column.
Q_DECLARE_METATYPE(host::EmulatedAdapter)

class VpnInterfaceInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refreshReadsRouteInterfaceList_data();
    void refreshReadsRouteInterfaceList();
    void reportLogsInterfacesAndProtocols();
    void reportWithoutInterfacesIsCritical_data();
    void reportWithoutInterfacesIsCritical();
};

// The driver listing runs once per process; let it run here, on a host with both drivers.
void VpnInterfaceInfoTest::initTestCase()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    QVERIFY(host.addDriver(host::HostSeed::tapDriver()));
    QVERIFY(host.addDriver(host::HostSeed::wireGuardDriver()));
    // Both added drivers must show up as supported protocol names.
    QCOMPARE(protocolSupport().supportedProtocolNames().size(), 2);
}

void VpnInterfaceInfoTest::refreshReadsRouteInterfaceList_data()
{
    QTest::addColumn<QVector<host::EmulatedAdapter>>("adapters");
    QTest::addColumn<bool>("tapOnly");
    QTest::addColumn<Interfaces>("interfaces");
    QTest::newRow("TAP adapter") << QVector<host::EmulatedAdapter>{tapAdapter(12), ethernetAdapter(7)} << true
                                 << Interfaces{{"TAP-Windows Adapter V9", 12}};
    // Without the filter the Ethernet adapter is listed too, and index 7 comes before 12 although
    // the other adapter was added first.
    QTest::newRow("all but loopback")
        << QVector<host::EmulatedAdapter>{tapAdapter(12), ethernetAdapter(7)} << false
        << Interfaces{{"Intel(R) Ethernet Connection I219-V", 7}, {"TAP-Windows Adapter V9", 12}};
    // With no adapters added nothing is listed even unfiltered, so loopback never appears.
    QTest::newRow("loopback only, tapOnly false")
        << QVector<host::EmulatedAdapter>{} << false << Interfaces{};
    QTest::newRow("no TAP adapter") << QVector<host::EmulatedAdapter>{ethernetAdapter(7)} << true
                                    << Interfaces{};
    QTest::newRow("two TAP adapters")
        << QVector<host::EmulatedAdapter>{tapAdapter(12), tapAdapter(104, "TAP-Windows Adapter V9 #2")}
        << true << Interfaces{{"TAP-Windows Adapter V9", 12}, {"TAP-Windows Adapter V9 #2", 104}};
    // An interface index of 0 is left out even when the adapter would match the filter.
    QTest::newRow("index 0 skipped") << QVector<host::EmulatedAdapter>{tapAdapter(0)} << true << Interfaces{};
}

void VpnInterfaceInfoTest::refreshReadsRouteInterfaceList()
{
    QFETCH(QVector<host::EmulatedAdapter>, adapters);
    QFETCH(bool, tapOnly);
    QFETCH(Interfaces, interfaces);

    TestHost host;
    QVERIFY(host.installStandIns());
    for (const host::EmulatedAdapter& adapter : adapters)
        QVERIFY(host.addAdapter(adapter));

    VpnInterfaceInfo info;
    // The first refresh uses the opposite filter, so the comparison shows that the second refresh
    // replaces its result rather than adding to it.
    info.refresh(!tapOnly);
    info.refresh(tapOnly);
    QCOMPARE(info.interfaces(), interfaces);
    QCOMPARE(info.isEmpty(), interfaces.isEmpty());
}

void VpnInterfaceInfoTest::reportLogsInterfacesAndProtocols()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    QVERIFY(host.addAdapter(tapAdapter(12)));
    VpnInterfaceInfo info;
    info.refresh(true);

    LogCapture log;
    // One info line per interface, with its index in brackets, then the protocol line; the
    // protocols still come from initTestCase although this host adds no drivers.
    info.report();
    const QStringList expected{"VpnInterfaceInfo: OpenVPN 'TAP-Windows Adapter V9' (12)",
                               "VpnInterfaceInfo: Supported base protocols: OpenVPN TAP, WireGuard"};
    QCOMPARE(log.lines(), expected);
    for (const QString& line : expected)
        QCOMPARE(log.count(QtInfoMsg, line), 1);
}

void VpnInterfaceInfoTest::reportWithoutInterfacesIsCritical_data()
{
    QTest::addColumn<bool>("tapOnly");
    QTest::addColumn<QString>("line");
    QTest::newRow("TAP only") << true << "VpnInterfaceInfo: No OpenVPN interfaces found";
    QTest::newRow("all interfaces") << false << "VpnInterfaceInfo: No Network interfaces found";
}

void VpnInterfaceInfoTest::reportWithoutInterfacesIsCritical()
{
    QFETCH(bool, tapOnly);
    QFETCH(QString, line);

    TestHost host; // no route tool at all
    VpnInterfaceInfo info;
    info.refresh(tapOnly);
    QVERIFY(info.isEmpty());

    LogCapture log;
    info.report();
    // Exactly two lines are logged; the first, whose wording follows the filter, is critical.
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(log.lines().first(), line);
    QCOMPARE(log.count(QtCriticalMsg, line), 1);
}

QTEST_GUILESS_MAIN(VpnInterfaceInfoTest)
#include "test_vpninterfaceinfo.moc"

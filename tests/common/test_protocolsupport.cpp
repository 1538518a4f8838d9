/*
 * Tests protocol support detection. The OpenVPN and WireGuard checks are fed lines of a driver
 * listing directly, ProtocolSupportChecks gets its listing from the emulated host's drivers, and
 * the process-wide object from protocolSupport() lists drivers only the first time it is asked. In
 * every case a protocol counts as supported only when its driver shows up in the listing.
 */
#include "ProtocolSupportChecks.h"
#include "TestHost.h"

#include <QtTest>

#include <memory>

class ProtocolSupportTest : public QObject
{
    Q_OBJECT

private slots:
    void detect_data();
    void detect();
    void detectFindsDriversInDriverQueryOutput();
    void driverListingRunsOncePerProcess();
};

void ProtocolSupportTest::detect_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("supported");
    const QString tapRow = QStringLiteral("tap0901      TAP-Windows Adapter V9 Kernel  Manual  Running  OK  "
                                          "C:\\Windows\\system32\\drivers\\tap0901.sys  4,096");
    // The driver name and a path ending in the driver's .sys file must be on one line. The name is
    // case-sensitive: "tap0901" and "WireGuard".
    QTest::newRow("tap name and file") << "OpenVPN" << QStringList{"header", tapRow} << true;
    QTest::newRow("tap name without file")
        << "OpenVPN" << QStringList{"tap0901  TAP-Windows Adapter V9  Running"} << false;
    // The .sys file may end a longer word such as mytap0901.sys, but must end the word:
    // tap0901.sys.old does not count.
    QTest::newRow("file ends a longer word") << "OpenVPN" << QStringList{"tap0901 x:mytap0901.sys"} << true;
    QTest::newRow("file inside a longer word")
        << "OpenVPN" << QStringList{"tap0901 tap0901.sys.old"} << false;
    QTest::newRow("name and file on different lines")
        << "WireGuard" << QStringList{"WireGuard  Running", "C:\\drivers\\wireguard.sys"} << false;
    QTest::newRow("tap letter case") << "OpenVPN" << QStringList{"TAP0901 C:\\drivers\\TAP0901.SYS"} << false;
    QTest::newRow("wireguard") << "WireGuard"
                               << QStringList{"WireGuard  WireGuard  C:\\drivers\\wireguard.sys"} << true;
    QTest::newRow("wireguard name letter case")
        << "WireGuard" << QStringList{"wireguard C:\\drivers\\wireguard.sys"} << false;
    QTest::newRow("tap line for wireguard") << "WireGuard" << QStringList{tapRow} << false;
    QTest::newRow("no output") << "WireGuard" << QStringList{""} << false;
}

void ProtocolSupportTest::detect()
{
    QFETCH(QString, protocol);
    QFETCH(QStringList, lines);
    QFETCH(bool, supported);

    std::unique_ptr<ProtocolSupport> check;
    if (protocol == QLatin1String("OpenVPN"))
        check = std::make_unique<OpenVpnProtocolSupport>();
    else
        check = std::make_unique<WireGuardProtocolSupport>();
    // detectRan() starts false and turns true after detect(), whatever the result.
    QVERIFY(!check->detectRan());
    check->detect(lines);
    QVERIFY(check->detectRan());
    QCOMPARE(check->isSupported(), supported);
}

void ProtocolSupportTest::detectFindsDriversInDriverQueryOutput()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    QVERIFY(host.addDriver(host::HostSeed::wireGuardDriver()));
    QVERIFY(host.addDriver(host::HostSeed::tapDriver()));

    const ProtocolSupportChecks checks;
    QVERIFY(checks.openVpn().isSupported());
    QVERIFY(checks.wireGuard().isSupported());
    // Names come back in this fixed order, OpenVPN TAP first.
    QCOMPARE(checks.supportedProtocolNames(), (QStringList{"OpenVPN TAP", "WireGuard"}));
}

void ProtocolSupportTest::driverListingRunsOncePerProcess()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    QVERIFY(host.addDriver(host::HostSeed::tapDriver()));

    const ProtocolSupportChecks& first = protocolSupport();
    QVERIFY(first.openVpn().detectRan() && first.wireGuard().detectRan());
    QCOMPARE(first.supportedProtocolNames(), QStringList{"OpenVPN TAP"});

    // A driver installed later is not seen: the listing is not run again.
    QVERIFY(host.addDriver(host::HostSeed::wireGuardDriver()));
    const ProtocolSupportChecks& second = protocolSupport();
    // The same object comes back on every call.
    QCOMPARE(&second, &first);
    QVERIFY(!second.wireGuard().isSupported());
    QCOMPARE(second.supportedProtocolNames(), QStringList{"OpenVPN TAP"});
}

QTEST_GUILESS_MAIN(ProtocolSupportTest)
#include "test_protocolsupport.moc"

#include "ProgramRun.h"
#include "TestHost.h"
#include "host/ProtocolBindings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Binding that the program switches. The "ms_tcpip" binding is checked separately to show that
// only this one changes.
const QString ipv6 = QStringLiteral("ms_tcpip6");

// Path of the program beside the test's application folder; missingBindingToolSkipsTheRest runs a
// copy from elsewhere instead.
QString netadapt()
{
    return TestHost::applicationFolder() + QStringLiteral("/netadapt.exe");
}

// Fixed values on every call. The description is the name that the expected change line carries in
// the log.
host::EmulatedAdapter ethernetAdapter()
{
    host::EmulatedAdapter adapter;
    adapter.guid = QStringLiteral("{22222222-0000-4000-8000-000000000007}");
    adapter.connectionName = QStringLiteral("Ethernet");
    adapter.description = QStringLiteral("Intel(R) Ethernet Connection I219-V");
    adapter.interfaceIndex = 7;
    adapter.macAddress = QStringLiteral("52-54-00-12-34-56");
    adapter.deviceId = QStringLiteral("pci\\ven_8086&dev_15bb");
    return adapter;
}

host::EmulatedAdapter tapAdapter()
{
    // The interface index 12 given here is the one the log check "VpnInterfaceInfo: Network ...
    // (12)" expects.
    return host::HostSeed::tapAdapter(QStringLiteral("{11111111-0000-4000-8000-00000000000C}"), 12);
}

bool seedTwoAdapters(const TestHost& host)
{
    return host.installStandIns() && host.addAdapter(ethernetAdapter()) && host.addAdapter(tapAdapter());
}

QString readLog(const TestHost& host)
{
    QFile log(host.sharedDataFolder() + QStringLiteral("/netadapt.log"));
    // An unreadable or absent log gives an empty string, so every contains check on it fails
    // instead of the test stopping.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString changeLine(const host::EmulatedAdapter& adapter, bool enable)
{
    // The expected text always says status 'true', so an adapter whose change the program reports
    // as failed does not match.
    return QStringLiteral("Netadapt: Changing state for adapter '%1' to '%2', status 'true'")
        .arg(adapter.description, enable ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

class NetadaptTest : public QObject
{
    Q_OBJECT

private slots:
    void switchesEveryAdapter_data();
    void switchesEveryAdapter();
    void unknownValueShowsHelpAndChangesNothing();
    void withoutInterfacesOnlyStartsAndFinishes();
    void missingBindingToolSkipsTheRest();
};

// Each row starts the bindings in the opposite state to the expected one, so a run that changes
// nothing fails. With no arguments the program disables.
void NetadaptTest::switchesEveryAdapter_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("initiallyEnabled");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("no arguments disable") << QStringList() << true << false;
    QTest::newRow("disable") << QStringList{QStringLiteral("--ipv6"), QStringLiteral("disable")} << true
                             << false;
    QTest::newRow("enable") << QStringList{QStringLiteral("--ipv6"), QStringLiteral("enable")} << false
                            << true;
    QTest::newRow("enable with =") << QStringList{QStringLiteral("--ipv6=enable")} << false << true;
}

void NetadaptTest::switchesEveryAdapter()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, initiallyEnabled);
    QFETCH(bool, enabled);

    TestHost host;
    QVERIFY(seedTwoAdapters(host));
    // Put every seeded adapter into the row's starting state before the run.
    for (const host::EmulatedAdapter& adapter : {ethernetAdapter(), tapAdapter()})
        QVERIFY(host::ProtocolBindings::setEnabled(adapter.guid, ipv6, initiallyEnabled));

    const ProgramRun run = runProgram(netadapt(), arguments);
    QCOMPARE(run.exitCode, 0);
    for (const host::EmulatedAdapter& adapter : {ethernetAdapter(), tapAdapter()})
        QCOMPARE(host::ProtocolBindings::isEnabled(adapter.guid, ipv6), enabled);
    // A binding never set by this test must still read as enabled, which shows the run touched
    // only the one it was asked to.
    QVERIFY(host::ProtocolBindings::isEnabled(ethernetAdapter().guid, QStringLiteral("ms_tcpip")));

    const QString log = readLog(host);
    QVERIFY2(log.contains(changeLine(ethernetAdapter(), enabled)), qPrintable(log));
    QVERIFY(log.contains(changeLine(tapAdapter(), enabled)));
    QVERIFY(log.indexOf(QStringLiteral("Netadapt: Started")) <
            log.indexOf(changeLine(ethernetAdapter(), enabled)));
    QVERIFY(log.indexOf(changeLine(tapAdapter(), enabled)) <
            log.indexOf(QStringLiteral("Netadapt: Finished")));
    QVERIFY(log.contains(QStringLiteral("VpnInterfaceInfo: Network 'TAP-Windows Adapter V9' (12)")));
    QVERIFY(run.output.contains(QStringLiteral("Netadapt: Finished")));
}

void NetadaptTest::unknownValueShowsHelpAndChangesNothing()
{
    TestHost host;
    QVERIFY(seedTwoAdapters(host));

    // "off" is not an accepted value, yet the exit code is 0; the program prints its help and does
    // nothing else.
    const ProgramRun run = runProgram(netadapt(), {QStringLiteral("--ipv6"), QStringLiteral("off")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QStringLiteral("Utility to set options on network adapters")),
             qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("--ipv6 <enable>")));
    // Seeding writes no bindings file, so its absence shows the program changed no binding.
    QVERIFY(!QFileInfo::exists(host::ProtocolBindings::file()));
    QVERIFY(!QFileInfo::exists(host.sharedDataFolder() + QStringLiteral("/netadapt.log")));
}

void NetadaptTest::withoutInterfacesOnlyStartsAndFinishes()
{
    TestHost host;
    QVERIFY(host.installStandIns());

    const ProgramRun run = runProgram(netadapt(), {});
    QCOMPARE(run.exitCode, 0);
    const QString log = readLog(host);
    QVERIFY2(log.contains(QStringLiteral("Netadapt: Started")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("VpnInterfaceInfo: No Network interfaces found")));
    QVERIFY(log.contains(QStringLiteral("Netadapt: Finished")));
    QVERIFY(!log.contains(QStringLiteral("Changing state")));
    QVERIFY(!QFileInfo::exists(host::ProtocolBindings::file()));
}

// A copy of the program without the binding tool beside it.
void NetadaptTest::missingBindingToolSkipsTheRest()
{
    TestHost host;
    QVERIFY(seedTwoAdapters(host));
    // The copy sits in a folder without nvspbind.exe beside it, so the program cannot start the
    // tool.
    const QString folder = host.root() + QStringLiteral("/Application");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(netadapt(), folder + QStringLiteral("/netadapt.exe")));

    const ProgramRun run = runProgram(folder + QStringLiteral("/netadapt.exe"), {});
    QCOMPARE(run.exitCode, 0);
    const QString log = readLog(host);
    // The failure is logged exactly once, not once per adapter, and no change line follows.
    QCOMPARE(log.count(QStringLiteral("Netadapt: Can't start nvspbind.exe")), 1);
    QVERIFY(!log.contains(QStringLiteral("Changing state")));
    QVERIFY(log.contains(QStringLiteral("Netadapt: Finished")));
    QVERIFY(!QFileInfo::exists(host::ProtocolBindings::file()));
}

QTEST_GUILESS_MAIN(NetadaptTest)
#include "test_netadapt.moc"

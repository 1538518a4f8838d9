#include "ApplicationPaths.h"
#include "ProgramRun.h"
#include "TestHost.h"
#include "host/DeviceManager.h"
#include "host/ProtocolBindings.h"
#include "host/ServiceDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Service every sc test creates and looks up through serviceExists and ServiceProcessGuard.
const QString serviceName = QStringLiteral("Sleeper");

// sc exits with the Windows error code; a Linux parent sees its low byte.
int exitCodeOf(int windowsError)
{
    // Example: 1073 is 0x431, and 0x431 & 0xFF is 0x31, so the "already exists" refusal arrives as
    // exit code 49. Likewise 1056 arrives as 32.
    return windowsError & 0xFF;
}

// tapinstall lives in a processor-specific driver folder under the application folder, the same
// layout wireGuardInf() uses.
ProgramRun runTapInstall(const QStringList& arguments)
{
    return runProgram(
        TestHost::applicationFolder() +
            QStringLiteral("/openvpn/%1/driver/tapinstall.exe").arg(ApplicationPaths::processorFolder()),
        arguments);
}

QString wireGuardInf()
{
    return TestHost::applicationFolder() +
           QStringLiteral("/wireguard/%1/driver/wireguard.inf").arg(ApplicationPaths::processorFolder());
}

// Ends a service process the test started, even when the test fails half-way.
struct ServiceProcessGuard
{
    // Looks the service up again at scope end and kills it only when the record holds a positive
    // process id. A failed lookup or an unstarted service is left alone.
    ~ServiceProcessGuard()
    {
        host::ServiceRecord service;
        if (host::ServiceDatabase().find(serviceName.toStdString(), &service, nullptr) &&
            service.processId > 0)
            ::kill(static_cast<pid_t>(service.processId), SIGKILL);
    }
};

bool serviceExists()
{
    host::ServiceRecord service;
    return host::ServiceDatabase().find(serviceName.toStdString(), &service, nullptr);
}

// True only if the file opened and every byte was written. WriteOnly truncates any existing
// content.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class SetupStandInsTest : public QObject
{
    Q_OBJECT

private slots:
    void scRefusesWhatWindowsRefuses_data();
    void scRefusesWhatWindowsRefuses();
    void scDeletesRunningServiceOnceStopped();
    void pnputilAddsPackageOnce();
    void pnputilRejectsBadPackages_data();
    void pnputilRejectsBadPackages();
    void tapinstallRefusesWhatItCannotDo_data();
    void tapinstallRefusesWhatItCannotDo();
    void nvspbindChangesOnlyNamedAdapters_data();
    void nvspbindChangesOnlyNamedAdapters();
};

// Every row runs after the slot has created Sleeper. message is a fragment that the output must
// contain.
void SetupStandInsTest::scRefusesWhatWindowsRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QStringList create{QStringLiteral("create"), serviceName, QStringLiteral("binpath="),
                             QStringLiteral("/bin/true")};
    // The same arguments the slot has just used, so the second create must be refused.
    QTest::newRow("create twice") << create << 1073 << "The specified service already exists.";
    QTest::newRow("stop when stopped")
        << QStringList{QStringLiteral("stop"), serviceName} << 1062 << "The service has not been started.";
    QTest::newRow("delete unknown") << QStringList{QStringLiteral("delete"), QStringLiteral("Nobody")} << 1060
                                    << "The specified service does not exist as an installed service.";
    // sc options need a blank after "=", so "binpath=/bin/true" as one word is a usage error.
    QTest::newRow("option without blank")
        << QStringList{QStringLiteral("create"), QStringLiteral("Other"), QStringLiteral("binpath=/bin/true")}
        << 1639 << "USAGE:";
    // A service name containing a slash is refused. The slot then checks that no x.ini appeared at
    // the host root.
    QTest::newRow("name with slash") << QStringList{QStringLiteral("create"), QStringLiteral("../x"),
                                                    QStringLiteral("binpath="), QStringLiteral("/bin/true")}
                                     << 123
                                     << "The filename, directory name, or volume label syntax is incorrect.";
}

void SetupStandInsTest::scRefusesWhatWindowsRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    TestHost host;
    QVERIFY(host.installStandIns());
    // The setup create gives "stop when stopped" and "create twice" a service to act on. After
    // each refused command, serviceExists must still hold.
    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("create"), serviceName,
                                               QStringLiteral("binpath="), QStringLiteral("/bin/true")})
                 .exitCode,
             0);
    const ProgramRun run = runProgram(QStringLiteral("sc"), arguments);
    QCOMPARE(run.exitCode, exitCodeOf(exitCode));
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QVERIFY(serviceExists());
    QVERIFY(!QFileInfo::exists(host.root() + QStringLiteral("/x.ini")));
}

// Follows one service through its life: created with a quoted binary and demand start, started,
// refused a second start, and marked for deletion while running. It disappears only after it is
// stopped.
void SetupStandInsTest::scDeletesRunningServiceOnceStopped()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    ServiceProcessGuard guard;
    QCOMPARE(runProgram(QStringLiteral("sc"),
                        {QStringLiteral("create"), serviceName, QStringLiteral("binpath="),
                         QStringLiteral("\"/bin/sleep\" 300"), QStringLiteral("start="),
                         QStringLiteral("demand"), QStringLiteral("depend="), QStringLiteral("BFE/nsi")})
                 .exitCode,
             0);
    const ProgramRun config = runProgram(QStringLiteral("sc"), {QStringLiteral("qc"), serviceName});
    // qc reports demand start as type 3 and keeps the quotes around the binary path exactly as
    // given.
    QVERIFY2(config.output.contains(QStringLiteral("START_TYPE         : 3   DEMAND_START")),
             qPrintable(config.output));
    QVERIFY(config.output.contains(QStringLiteral("BINARY_PATH_NAME   : \"/bin/sleep\" 300")));

    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("start"), serviceName}).exitCode, 0);
    QVERIFY(runProgram(QStringLiteral("sc"), {QStringLiteral("query"), serviceName})
                .output.contains(QStringLiteral("RUNNING")));
    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("start"), serviceName}).exitCode,
             exitCodeOf(1056));

    // Delete succeeds while the service runs, but the record stays, and a new create with the same
    // name is refused (1072 arrives as exit 48).
    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("delete"), serviceName}).exitCode, 0);
    QVERIFY(serviceExists());
    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("create"), serviceName,
                                               QStringLiteral("binpath="), QStringLiteral("/bin/true")})
                 .exitCode,
             exitCodeOf(1072));

    QCOMPARE(runProgram(QStringLiteral("sc"), {QStringLiteral("stop"), serviceName}).exitCode, 0);
    // Removal follows the process's exit, so the check polls for up to 10000 ms instead of testing
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(!serviceExists(), 10000);
}

void SetupStandInsTest::pnputilAddsPackageOnce()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    // Adding the same package twice succeeds both times, yet the driver store must hold one
    // package afterwards.
    for (int run = 0; run < 2; ++run) {
        const ProgramRun add = runProgram(QStringLiteral("pnputil"),
                                          {QStringLiteral("-i"), QStringLiteral("-a"), wireGuardInf()});
        QCOMPARE(add.exitCode, 0);
        QVERIFY2(add.output.contains(QStringLiteral("Successfully installed the driver.")),
                 qPrintable(add.output));
    }
    const QVector<host::DriverPackage> packages = host::DriverStore::load();
    QCOMPARE(packages.size(), 1);
    // Provider and version are read from the WireGuard inf. pnputil -e and driverquery /V must
    // then reflect the installed package.
    QCOMPARE(packages.first().provider, QStringLiteral("WireGuard LLC"));
    QCOMPARE(packages.first().version, QStringLiteral("0.10.1.0"));
    QVERIFY(runProgram(QStringLiteral("pnputil"), {QStringLiteral("-e")})
                .output.contains(QStringLiteral("WireGuard LLC")));
    QVERIFY(runProgram(QStringLiteral("driverquery"), {QStringLiteral("/V")})
                .output.contains(QStringLiteral("C:\\Windows\\system32\\drivers\\wireguard.sys")));
}

void SetupStandInsTest::pnputilRejectsBadPackages_data()
{
    QTest::addColumn<QByteArray>("inf");
    QTest::addColumn<bool>("withDriverFile");
    QTest::addColumn<int>("exitCode");

    // The smallest package that installs: a provider given through a %P% string, a version and a
    // service section naming demo.sys as its binary.
    const QByteArray complete = "[Version]\nProvider = %P%\nDriverVer = 01/02/2023,1.0\n"
                                "[S.Services]\nAddService = demo, 2, demo.Service\n"
                                "[demo.Service]\nServiceBinary = %12%\\demo.sys\n[Strings]\nP = \"Demo\"\n";
    // An empty inf column means no inf is written at all. Any non-zero exit must leave both the
    // driver store and the driver table empty.
    QTest::newRow("missing file") << QByteArray() << false << 2;
    QTest::newRow("no provider") << QByteArray("[Version]\nClass = Net\n") << false << 13;
    QTest::newRow("driver file missing") << complete << false << 2;
    QTest::newRow("complete") << complete << true << 0;
}

void SetupStandInsTest::pnputilRejectsBadPackages()
{
    QFETCH(QByteArray, inf);
    QFETCH(bool, withDriverFile);
    QFETCH(int, exitCode);

    TestHost host;
    QVERIFY(host.installStandIns());
    const QString infPath = host.root() + QStringLiteral("/package/demo.inf");
    QVERIFY(QDir().mkpath(host.root() + QStringLiteral("/package")));
    // An empty inf is not written, which gives the "missing file" case.
    if (!inf.isEmpty())
        QVERIFY(writeFile(infPath, inf));
    if (withDriverFile)
        QVERIFY(writeFile(host.root() + QStringLiteral("/package/demo.sys"), "sys"));

    const ProgramRun run = runProgram(QStringLiteral("pnputil"), {QStringLiteral("-a"), infPath});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.output.contains(QStringLiteral("Successfully installed the driver.")), exitCode == 0);
    QCOMPARE(host::DriverStore::load().size(), exitCode == 0 ? 1 : 0);
    QCOMPARE(host::DriverTable::load().size(), exitCode == 0 ? 1 : 0);
}

void SetupStandInsTest::tapinstallRefusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // find and status report no matches with exit 0, remove of an unknown device exits 2, and an
    // unknown command prints help with exit 3.
    QTest::newRow("find none") << QStringList{QStringLiteral("find"), QStringLiteral("tap0901")} << 0
                               << "No matched devices found.";
    QTest::newRow("status unknown") << QStringList{QStringLiteral("status"),
                                                   QStringLiteral("@ROOT\\NET\\0009")}
                                    << 0 << "No matching devices";
    QTest::newRow("remove unknown") << QStringList{QStringLiteral("remove"),
                                                   QStringLiteral("@ROOT\\NET\\0009")}
                                    << 2 << "No matching devices";
    // Installing the WireGuard package for the tap0901 id fails with exit 2.
    QTest::newRow("install for another id")
        << QStringList{QStringLiteral("install"), wireGuardInf(), QStringLiteral("tap0901")} << 2
        << "failed.";
    QTest::newRow("install from nowhere")
        << QStringList{QStringLiteral("install"), QStringLiteral("/nowhere/OemVista.inf"),
                       QStringLiteral("tap0901")}
        << 2 << "The system cannot find the file specified.";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("rescan")} << 3 << "Device Console Help:";
}

void SetupStandInsTest::tapinstallRefusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    TestHost host;
    QVERIFY(host.installStandIns());
    const ProgramRun run = runTapInstall(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    // Whatever tapinstall refused, no device, adapter or driver package may have been created.
    QVERIFY(host::DeviceManager::load().isEmpty());
    QVERIFY(host::AdapterTable::load().isEmpty());
    QVERIFY(host::DriverStore::load().isEmpty());
}

// tapBinding is the expected ms_tcpip6 state on the tap adapter after the run. Rows that succeed
// expect it disabled, and rows that fail expect it still enabled.
void SetupStandInsTest::nvspbindChangesOnlyNamedAdapters_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("tapBinding");

    QTest::newRow("by description") << QStringList{QStringLiteral("/d"),
                                                   QStringLiteral("TAP-Windows Adapter V9"),
                                                   QStringLiteral("ms_tcpip6")}
                                    << 0 << false;
    // The connection name is given in lower case and still matches the tap adapter.
    QTest::newRow("by connection name")
        << QStringList{QStringLiteral("/d"), QStringLiteral("local area connection 12"),
                       QStringLiteral("ms_tcpip6")}
        << 0 << false;
    QTest::newRow("unknown adapter") << QStringList{QStringLiteral("/d"), QStringLiteral("Wi-Fi"),
                                                    QStringLiteral("ms_tcpip6")}
                                     << 2 << true;
    // A component name containing "../" is refused with exit 1 before anything changes.
    QTest::newRow("bad component") << QStringList{QStringLiteral("/d"),
                                                  QStringLiteral("TAP-Windows Adapter V9"),
                                                  QStringLiteral("../ms_tcpip6")}
                                   << 1 << true;
    QTest::newRow("bad action") << QStringList{QStringLiteral("/x"), QStringLiteral("TAP-Windows Adapter V9"),
                                               QStringLiteral("ms_tcpip6")}
                                << 1 << true;
}

void SetupStandInsTest::nvspbindChangesOnlyNamedAdapters()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, tapBinding);

    TestHost host;
    // The 12 gives the adapter the connection number used by the "by connection name" row.
    const host::EmulatedAdapter tap =
        host::HostSeed::tapAdapter(QStringLiteral("{11111111-0000-4000-8000-00000000000C}"), 12);
    QVERIFY(host.addAdapter(tap));
    // nvspbind runs by its full path in the application folder, so this slot does not call
    // installStandIns.
    const ProgramRun run =
        runProgram(TestHost::applicationFolder() + QStringLiteral("/nvspbind.exe"), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(host::ProtocolBindings::isEnabled(tap.guid, QStringLiteral("ms_tcpip6")), tapBinding);
}

QTEST_GUILESS_MAIN(SetupStandInsTest)
#include "test_setupstandins.moc"

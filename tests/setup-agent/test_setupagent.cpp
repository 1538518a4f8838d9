/*
 * Runs the setup agent as a child process inside a TestHost, then checks two things: its captured
 * stderr log, and the emulated host state it leaves behind (the service database, devices,
 * adapters, driver store, registry keys and data folders). Every test builds its own TestHost and
 * calls installStandIns before anything else. runSetupAgent points XDG_DATA_HOME into the host
 * root, so removing the client folder stays inside it. Checks match the agent's log wording as
 * substrings, so a changed message breaks them. Two tests need root and skip themselves when not
 * run as root.
 */
#include "ApplicationPaths.h"
#include "ProgramRun.h"
#include "ProtocolSupportChecks.h"
#include "TestHost.h"
#include "VpnInterfaceInfo.h"
#include "WindowsSystemUtils.h"
#include "host/DeviceManager.h"
#include "host/Registry.h"
#include "host/ServiceDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

namespace {

// The service key name the agent creates and deletes; findService looks the record up by this
// name.
const QString serviceName = QStringLiteral("Orvane VPN-service");
// Used both to seed a TAP device and to match the registry's MatchingDeviceId in the last test.
const QString tapHardwareId = QStringLiteral("tap0901");
const QString tapDescription = QStringLiteral("TAP-Windows Adapter V9");
// Every check on these lines is a substring search of the captured stderr, so the agent's exact
// wording is part of what these tests pin down.
const QString tapStatusTrue = QStringLiteral("TapWindowsAdapter: Driver status: true");
// Printed only when the agent installs a new TAP device, so its presence tells a replaced device
// from a kept one.
const QString tapInstallStarted =
    QStringLiteral("TapWindowsAdapter: Start 'TAP-Windows Adapter V9' installation");
const QString wireGuardStatusTrue = QStringLiteral("WireGuardWindowsAdapter: Driver status: true");

// sc exits with the Windows error code; a Linux parent sees its low byte.
int exitCodeOf(int windowsError)
{
    // Example: 1073 is 0x431, so the parent sees 0x31, which is 49; 1062 is 0x426 and shows as 38.
    return windowsError & 0xFF;
}

QString setupAgent()
{
    // The agent binary that sits beside the tests in the host's application folder.
    return TestHost::applicationFolder() + QStringLiteral("/setup-agent.exe");
}

// The user's data folders live in the test host too, so that removing the
// client folder never reaches the real user's.
QProcessEnvironment userEnvironment(const TestHost& host)
{
    // Built empty and given only XDG_DATA_HOME, which points at UserData under the host root.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), host.root() + QStringLiteral("/UserData"));
    return environment;
}

QString clientFolder(const TestHost& host)
{
    // Lies under the XDG_DATA_HOME that userEnvironment sets, so a test can check the agent
    // removed it there.
    return host.root() + QStringLiteral("/UserData/VPN/Orvane VPN");
}

ProgramRun runSetupAgent(const TestHost& host, const QStringList& arguments,
                         const QString& program = setupAgent())
{
    // program defaults to the built agent; one test passes unshare instead and another a copied
    // agent, and both keep the host environment.
    return runProgram(program, arguments, userEnvironment(host));
}

bool writeFile(const QString& path, const QByteArray& content = QByteArrayLiteral("x"))
{
    // Parent folders are made first so nested paths such as config/log.bin can be opened; false
    // comes back on a failed open or a short write.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool findService(host::ServiceRecord* service)
{
    // Fills *service when the record exists, which is why installsAndUninstallsTheService can read
    // its fields right after.
    return host::ServiceDatabase().find(serviceName.toStdString(), service, nullptr);
}

host::EmulatedDevice installTapDevice()
{
    host::EmulatedDevice device;
    // Seeds a TAP device with the host's TAP driver so a test can alter it before the agent runs;
    // an empty instanceId shows the seed failed.
    host::DeviceManager::install(tapHardwareId, tapDescription, host::HostSeed::tapDriver().path, &device);
    return device;
}

int countPackages(const QString& provider)
{
    int count = 0;
    // Matches on a substring of the provider, so "WireGuard" counts any package whose provider
    // name contains it.
    for (const host::DriverPackage& package : host::DriverStore::load())
        count += package.provider.contains(provider) ? 1 : 0;
    return count;
}

} // namespace

// QtTest runs each private slot as one scenario, and the _data slot supplies the rows for its
// table-driven partner.
class SetupAgentTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesWithoutAdministratorRights();
    void installsAndUninstallsTheService();
    void installWinsOverUninstall();
    void uninstallWithDriverInstallDoesBoth();
    void sharedDataFolderInUseIsReported();
    void tapDeviceIsKeptRepairedOrReplaced_data();
    void tapDeviceIsKeptRepairedOrReplaced();
    void wireGuardAlreadyInStoreIsKept();
    void driversInstallFromFolderWithBlanks();
    void driverInstallReadiesFreshHostForTheClient();
};

void SetupAgentTest::refusesWithoutAdministratorRights()
{
    // setpriv can switch to another user id only when it runs as root.
    if (::geteuid() != 0)
        QSKIP("needs root to run the program as another user");
    TestHost host;
    QVERIFY(host.installStandIns());
    // Runs the agent through setpriv under a non-root user and group id with no supplementary
    // groups, asking for both service and driver installs.
    const ProgramRun run = runProgram(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
         setupAgent(), QStringLiteral("--service-install"), QStringLiteral("--driver-install")});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(run.errors, QStringLiteral("This app need to start as admnistrator!\n"));
    // No service database folder and no device afterwards: the refusal came before any work was
    // done.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(host::ServiceDatabase().folder())));
    QVERIFY(host::DeviceManager::load().isEmpty());
}

void SetupAgentTest::installsAndUninstallsTheService()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    // The expected path keeps its quotes, because both the logged sc arguments and the stored
    // record carry them.
    const QString binaryPath = QStringLiteral("\"%1/runner-service.exe\"").arg(TestHost::applicationFolder());

    const ProgramRun install = runSetupAgent(host, {QStringLiteral("--service-install")});
    QCOMPARE(install.exitCode, 0);
    // The agent logs the sc call with its arguments comma-joined, together with its status and
    // exit code.
    QVERIFY2(
        install.errors.contains(
            QStringLiteral(
                "SetupAgent: Command 'sc (create,Orvane VPN-service,binpath=,%1,DisplayName=,"
                "Orvane VPN Service,start=,auto,depend=,BFE/nsi)' finished with status 'true', exit code: 0")
                .arg(binaryPath)),
        qPrintable(install.errors));
    QVERIFY(install.errors.contains(QStringLiteral("Service management: Install service")));
    QVERIFY(install.errors.contains(QStringLiteral("Service management: \t\t'[SC] CreateService SUCCESS'")));
    host::ServiceRecord service;
    QVERIFY(findService(&service));
    QCOMPARE(service.binaryPathName, binaryPath.toStdString());
    QCOMPARE(service.displayName, std::string("Orvane VPN Service"));
    QCOMPARE(service.startType, std::string("auto"));
    // The depend=BFE/nsi argument comes back as two separate dependencies.
    QCOMPARE(service.dependencies, std::vector<std::string>({"BFE", "nsi"}));

    // A second install leaves the service as it is and says why.
    const ProgramRun again = runSetupAgent(host, {QStringLiteral("-i")});
    QCOMPARE(again.exitCode, 0);
    // 1073 arrives as 49, yet the status is still 'true' and the agent exits 0, so an existing
    // service is not treated as a failure.
    QVERIFY(again.errors.contains(
        QStringLiteral("finished with status 'true', exit code: %1").arg(exitCodeOf(1073))));
    QVERIFY(again.errors.contains(QStringLiteral("The specified service already exists.")));

    // Files in the shared folder, in a nested folder under it, and in the client's logs, so the
    // uninstall has non-empty trees to remove.
    QVERIFY(writeFile(host.sharedDataFolder() + QStringLiteral("/dns.dat")));
    QVERIFY(writeFile(host.sharedDataFolder() + QStringLiteral("/config/log.bin")));
    QVERIFY(writeFile(clientFolder(host) + QStringLiteral("/logs/2024-05-01_09-30-12-app.log")));
    const ProgramRun uninstall = runSetupAgent(host, {QStringLiteral("--service-uninstall")});
    QCOMPARE(uninstall.exitCode, 0);
    const QString log = uninstall.errors;
    QVERIFY2(
        log.contains(QStringLiteral("SetupAgent: Command 'sc (stop,Orvane VPN-service)' finished with status "
                                    "'true', exit code: %1")
                         .arg(exitCodeOf(1062))),
        qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("The service has not been started.")));
    QVERIFY(log.contains(QStringLiteral(
        "SetupAgent: Command 'sc (delete,Orvane VPN-service)' finished with status 'true', exit code: 0")));
    QVERIFY(log.contains(QStringLiteral("Service management: Service log dir: '%1', status: 'true'")
                             .arg(host.sharedDataFolder())));
    QVERIFY(log.contains(
        QStringLiteral("Service management: Client log dir: '%1', status: 'true'").arg(clientFolder(host))));
    // The record, the shared data folder and the client folder are gone, while the program data
    // folder is kept.
    QVERIFY(!findService(&service));
    QVERIFY(!QFileInfo::exists(host.sharedDataFolder()));
    QVERIFY(!QFileInfo::exists(clientFolder(host)));
    QVERIFY(QFileInfo::exists(host.programDataFolder()));
}

void SetupAgentTest::installWinsOverUninstall()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    // This file survives only if the uninstall part never ran.
    QVERIFY(writeFile(host.sharedDataFolder() + QStringLiteral("/dns.dat")));

    // Uninstall comes first on the command line, yet only the install happens: there is no
    // 'Uninstall service' line and dns.dat remains.
    const ProgramRun run = runSetupAgent(host, {QStringLiteral("-u"), QStringLiteral("-i")});
    QCOMPARE(run.exitCode, 0);
    host::ServiceRecord service;
    QVERIFY(findService(&service));
    QVERIFY(!run.errors.contains(QStringLiteral("Uninstall service")));
    QVERIFY(QFileInfo::exists(host.sharedDataFolder() + QStringLiteral("/dns.dat")));
}

void SetupAgentTest::uninstallWithDriverInstallDoesBoth()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    host::ServiceRecord service;
    // Seeds an existing service with only a key name and binary path, so the uninstall has a
    // record to delete.
    service.keyName = serviceName.toStdString();
    service.binaryPathName = "runner-service.exe";
    QVERIFY(host.addService(service));

    const ProgramRun run =
        runSetupAgent(host, {QStringLiteral("--service-uninstall"), QStringLiteral("--driver-install")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!findService(&service));
    QVERIFY(!QFileInfo::exists(host.sharedDataFolder()));
    QVERIFY2(run.errors.contains(tapStatusTrue), qPrintable(run.errors));
    QVERIFY(run.errors.contains(wireGuardStatusTrue));
    // The service job's Done line comes before the TAP status line, fixing the order of the two
    // jobs.
    QVERIFY(run.errors.indexOf(QStringLiteral("Service management: Done")) <
            run.errors.indexOf(tapStatusTrue));
    // The driver install leaves exactly one device.
    QCOMPARE(host::DeviceManager::load().size(), 1);
}

// A mount point inside the folder cannot be removed, like a file in use on Windows.
void SetupAgentTest::sharedDataFolderInUseIsReported()
{
    // unshare can make a private mount namespace only as root.
    if (::geteuid() != 0)
        QSKIP("needs root for a private mount namespace");
    TestHost host;
    QVERIFY(host.installStandIns());
    const QString busyFolder = host.sharedDataFolder() + QStringLiteral("/logs");
    QVERIFY(QDir().mkpath(busyFolder));
    QVERIFY(writeFile(host.sharedDataFolder() + QStringLiteral("/dns.dat")));

    // sh is $0; sh mounts a tmpfs over logs ($1) and then execs the agent ($2) with
    // --service-uninstall. The mount stays inside the private namespace and never reaches the
    // host.
    const ProgramRun run =
        runSetupAgent(host,
                      {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs busy \"$1\" && exec \"$2\" --service-uninstall"),
                       QStringLiteral("sh"), busyFolder, setupAgent()},
                      QStringLiteral("unshare"));
    // Failures of unshare or mount print messages prefixed with the tool's name; the test skips
    // rather than fails on them.
    if (run.errors.contains(QStringLiteral("unshare:")) || run.errors.contains(QStringLiteral("mount:")))
        QSKIP("mount namespaces are not available here");
    // The shared folder's removal reports 'false', yet the agent exits 0, finishes, and still
    // deletes dns.dat beside the busy mount.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(QStringLiteral("Service management: Service log dir: '%1', status: 'false'")
                                     .arg(host.sharedDataFolder())),
             qPrintable(run.errors));
    QVERIFY(run.errors.contains(QStringLiteral("Service management: Done")));
    QVERIFY(!QFileInfo::exists(host.sharedDataFolder() + QStringLiteral("/dns.dat")));
}

void SetupAgentTest::tapDeviceIsKeptRepairedOrReplaced_data()
{
    // seedDevice says whether a TAP device exists before the run; enabled, withDriver and
    // problemCode shape it; keepsDevice says whether it survives rather than being reinstalled.
    QTest::addColumn<bool>("seedDevice");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("withDriver");
    QTest::addColumn<int>("problemCode");
    QTest::addColumn<bool>("keepsDevice");

    // With nothing seeded there is nothing to keep, so the installation line must appear.
    QTest::newRow("none: installed") << false << true << true << 0 << false;
    QTest::newRow("working: left alone") << true << true << true << 0 << true;
    // A disabled device that has its driver is enabled in place and keeps its adapter.
    QTest::newRow("disabled: enabled") << true << false << true << 0 << true;
    QTest::newRow("no driver: replaced") << true << true << false << 0 << false;
    QTest::newRow("problem: replaced") << true << true << true << 10 << false;
    // Disabled and driverless together still leads to replacement, not just enabling.
    QTest::newRow("disabled without driver: replaced") << true << false << false << 0 << false;
}

void SetupAgentTest::tapDeviceIsKeptRepairedOrReplaced()
{
    QFETCH(bool, seedDevice);
    QFETCH(bool, enabled);
    QFETCH(bool, withDriver);
    QFETCH(int, problemCode);
    QFETCH(bool, keepsDevice);

    TestHost host;
    QVERIFY(host.installStandIns());
    host::EmulatedDevice seeded;
    if (seedDevice) {
        // An empty instance id means the seed install failed.
        seeded = installTapDevice();
        QVERIFY(!seeded.instanceId.isEmpty());
        seeded.enabled = enabled;
        if (!withDriver)
            seeded.driverPath.clear();
        seeded.problemCode = problemCode;
        // Writes the altered copy back so the agent sees the disabled, driverless or failing
        // device.
        QVERIFY(host::DeviceManager::store(seeded));
    }

    const ProgramRun run = runSetupAgent(host, {QStringLiteral("--driver-install")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(tapStatusTrue), qPrintable(run.errors));
    // The installation line appears exactly when the device is not kept.
    QCOMPARE(run.errors.contains(tapInstallStarted), !keepsDevice);

    const QVector<host::EmulatedDevice> devices = host::DeviceManager::load();
    QCOMPARE(devices.size(), 1);
    QVERIFY(devices.first().isWorking());
    // A kept device still carries the seeded adapter's GUID, and a replaced one does not.
    QCOMPARE(devices.first().adapter.guid == seeded.adapter.guid, keepsDevice);
    const QVector<host::EmulatedAdapter> adapters = host::AdapterTable::load();
    // Exactly one adapter, and it belongs to the surviving device, so a replaced device's adapter
    // is gone as well.
    QCOMPARE(adapters.size(), 1);
    QCOMPARE(adapters.first().guid, devices.first().adapter.guid);
    // A replaced device must also lose its entry under the network connections key.
    if (seedDevice && !keepsDevice) {
        auto connection = host::openRegistryKey(host::HostSeed::networkConnectionsKey);
        QVERIFY(!connection->childGroups().contains(seeded.adapter.guid));
    }
}

void SetupAgentTest::wireGuardAlreadyInStoreIsKept()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    // Puts a WireGuard package in the driver store beforehand, under oem7.inf.
    QVERIFY(host.addDriverPackage(host::HostSeed::wireGuardDriverPackage(QStringLiteral("oem7.inf"))));

    const ProgramRun run = runSetupAgent(host, {QStringLiteral("-d")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.errors.contains(wireGuardStatusTrue));
    // No install line and still one WireGuard package: the agent added no second copy.
    QVERIFY(!run.errors.contains(QStringLiteral("Successfully installed the driver.")));
    QCOMPARE(countPackages(QStringLiteral("WireGuard")), 1);
}

// The application folder usually lies below "Program Files": the blank must not
// split the driver package's path.
void SetupAgentTest::driversInstallFromFolderWithBlanks()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    // The processor-specific subfolder under which the driver files sit.
    const QString architecture = ApplicationPaths::processorFolder();
    // A folder name with blanks, placed inside the host root.
    const QString folder = host.root() + QStringLiteral("/Program Files/Orvane VPN");
    const QString tapFolder = QStringLiteral("/openvpn/%1/driver/").arg(architecture);
    const QString wireGuardFolder = QStringLiteral("/wireguard/%1/driver/").arg(architecture);
    QVERIFY(QDir().mkpath(folder + tapFolder) && QDir().mkpath(folder + wireGuardFolder));
    // Copies the agent and the four driver files so that the agent runs from the blank-named
    // folder.
    QVERIFY(QFile::copy(setupAgent(), folder + QStringLiteral("/setup-agent.exe")));
    for (const QString& file :
         {tapFolder + QStringLiteral("OemVista.inf"), tapFolder + QStringLiteral("tap0901.sys"),
          wireGuardFolder + QStringLiteral("wireguard.inf"),
          wireGuardFolder + QStringLiteral("wireguard.sys")})
        QVERIFY2(QFile::copy(TestHost::applicationFolder() + file, folder + file), qPrintable(file));
    // tapinstall.exe in the application folder is a symlink; the new link points at its target,
    // not at the link.
    const QString tapTool =
        QFileInfo(TestHost::applicationFolder() + tapFolder + QStringLiteral("tapinstall.exe"))
            .symLinkTarget();
    QVERIFY(QFile::link(tapTool, folder + tapFolder + QStringLiteral("tapinstall.exe")));

    // The third argument runs the copied agent instead of the built one.
    const ProgramRun run =
        runSetupAgent(host, {QStringLiteral("-d")}, folder + QStringLiteral("/setup-agent.exe"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(tapStatusTrue), qPrintable(run.errors));
    QVERIFY(
        run.errors.contains(QStringLiteral("WireGuardWindowsAdapter: Successfully installed the driver.")));
    QVERIFY(run.errors.contains(wireGuardStatusTrue));
}

// What the client checks at start-up: a TAP interface, and both drivers listed.
// The only test here that asks for the process-wide driver listing.
void SetupAgentTest::driverInstallReadiesFreshHostForTheClient()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    const ProgramRun run = runSetupAgent(host, {QStringLiteral("--driver-install")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(tapStatusTrue), qPrintable(run.errors));
    QVERIFY(
        run.errors.contains(QStringLiteral("WireGuardWindowsAdapter: Successfully installed the driver.")));
    QVERIFY(run.errors.contains(wireGuardStatusTrue));

    // These are the client's own checks, run in this test process after the agent has finished.
    VpnInterfaceInfo interfaces;
    interfaces.refresh(true);
    QCOMPARE(interfaces.interfaces().size(), 1);
    QCOMPARE(interfaces.interfaces().first().first, tapDescription);
    QVERIFY(protocolSupport().openVpn().isSupported());
    QVERIFY(protocolSupport().wireGuard().isSupported());
    QVERIFY(WindowsSystemUtils::driverInStore(QStringLiteral("WireGuard")));
    // One TAP package in the store, so the install left no duplicate.
    QCOMPARE(countPackages(QStringLiteral("TAP-Windows")), 1);

    // The registry names the adapter's kind as the DNS code looks it up.
    const host::EmulatedDevice device = host::DeviceManager::load().value(0);
    auto classKey = host::openRegistryKey(host::HostSeed::networkClassKey);
    bool found = false;
    // Looks for any subkey whose MatchingDeviceId is the TAP hardware id and whose
    // NetCfgInstanceId is the device's adapter GUID; found stays true once one matches.
    for (const QString& subKey : classKey->childGroups()) {
        found =
            found ||
            (classKey->value(subKey + QStringLiteral("/MatchingDeviceId")).toString() == tapHardwareId &&
             classKey->value(subKey + QStringLiteral("/NetCfgInstanceId")).toString() == device.adapter.guid);
    }
    QVERIFY(found);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(SetupAgentTest)
#include "test_setupagent.moc"

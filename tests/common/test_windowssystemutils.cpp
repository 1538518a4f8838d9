/*
 * Tests WindowsSystemUtils: finding system executables under the host's Windows folder, listing
 * running processes and services, flushing the DNS cache and looking up driver packages in the
 * store. Each test builds its state in a TestHost, placing files under windowsFolder(), service
 * records through addService and driver packages through addDriverPackage, and captures log lines
 * with LogCapture. Failure cases break one part of that state, such as removing system32 or
 * putting a file where a folder is expected, and check the single line logged.
 */
#include "LogCapture.h"
#include "ScopedProcess.h"
#include "TestHost.h"
#include "WindowsSystemUtils.h"
#include "host/DnsApi.h"

#include <QDir>
#include <QtTest>

namespace {

QString childHelper()
{
    return QStringLiteral(COMMON_TEST_HELPERS_DIR "/child-helper");
}

bool createFile(const QString& path)
{
    // Parent folders are made first; only opening the file decides the result.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// The helper copied to folder under another executable name.
QString helperNamed(const QString& folder, const QString& executableName)
{
    // Returns the target path whether or not the copy was made; callers check that the process
    // started from it is running.
    const QString program = folder + QLatin1Char('/') + executableName;
    QFile::copy(childHelper(), program);
    return program;
}

host::ServiceRecord service(const QString& keyName, qint64 processId)
{
    host::ServiceRecord record;
    record.keyName = keyName.toStdString();
    record.processId = processId;
    return record;
}

} // namespace

class WindowsSystemUtilsTest : public QObject
{
    Q_OBJECT

private slots:
    void findSystemExecutable_data();
    void findSystemExecutable();
    void missingSystemExecutableLogs();
    void runningProcesses();
    void emptyServiceDatabaseListsNothing();
    void servicesListRunningServicesOnly();
    void unusableServiceDatabaseWarns();
    void flushDnsCacheIsRecorded();
    void flushDnsCacheFailures_data();
    void flushDnsCacheFailures();
    void driverInStore_data();
    void driverInStore();
};

void WindowsSystemUtilsTest::findSystemExecutable_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    // ".exe" is added unless the name already ends in lower-case ".exe": "NETSH.EXE" is looked up
    // as NETSH.EXE.exe and so misses netsh.exe.
    QTest::newRow("netsh.exe gets no second .exe") << QStringList{"system32/netsh.exe"} << "netsh.exe"
                                                   << "system32/netsh.exe";
    QTest::newRow("netsh gets .exe") << QStringList{"system32/netsh.exe"} << "netsh"
                                     << "system32/netsh.exe";
    QTest::newRow("NETSH.EXE gets .exe") << QStringList{"system32/netsh.exe"} << "NETSH.EXE"
                                         << "";
    QTest::newRow("NETSH.EXE.exe exists") << QStringList{"system32/NETSH.EXE.exe"} << "NETSH.EXE"
                                          << "system32/NETSH.EXE.exe";
    // When both exist, sysnative is searched before system32.
    QTest::newRow("sysnative first") << QStringList{"system32/pnputil.exe", "sysnative/pnputil.exe"}
                                     << "pnputil"
                                     << "sysnative/pnputil.exe";
}

void WindowsSystemUtilsTest::findSystemExecutable()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, found);

    TestHost host;
    for (const QString& file : files)
        QVERIFY(createFile(host.windowsFolder() + QLatin1Char('/') + file));
    // An empty found column means no match, expected as a null QString.
    const QString expected = found.isEmpty() ? QString() : host.windowsFolder() + QLatin1Char('/') + found;
    QCOMPARE(WindowsSystemUtils::findSystemExecutable(name), expected);
}

void WindowsSystemUtilsTest::missingSystemExecutableLogs()
{
    TestHost host;
    LogCapture log;
    QCOMPARE(WindowsSystemUtils::findSystemExecutable(QStringLiteral("netsh")), QString());
    QCOMPARE(log.lines().size(), 1);
    // A missing executable gives a single debug line.
    QVERIFY(log.contains(QtDebugMsg, "WindowsSystemUtils: Can't find specific executable!"));
}

void WindowsSystemUtilsTest::runningProcesses()
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // With true the entries are full canonical paths; with false only file names, so the full path
    // is then absent.
    QVERIFY(WindowsSystemUtils::runningProcesses(true).contains(self));
    QVERIFY(WindowsSystemUtils::runningProcesses(false).contains(QFileInfo(self).fileName()));
    QVERIFY(!WindowsSystemUtils::runningProcesses(false).contains(self));
}

void WindowsSystemUtilsTest::emptyServiceDatabaseListsNothing()
{
    TestHost host;
    // The list is empty both with no services folder and with an empty one.
    QVERIFY(WindowsSystemUtils::services().isEmpty());
    QVERIFY(QDir().mkpath(host.root() + QStringLiteral("/services")));
    QVERIFY(WindowsSystemUtils::services().isEmpty());
}

void WindowsSystemUtilsTest::servicesListRunningServicesOnly()
{
    TestHost host;
    // The process id in the name keeps the executable unique among concurrent test runs, and
    // executableName is later compared against it.
    const QString runnerName = QStringLiteral("runner-%1.exe").arg(QCoreApplication::applicationPid());
    ScopedProcess runner(helperNamed(host.root(), runnerName), {"--sleep", "60"});
    // A service whose process runs as svchost.exe is left out, as is one with process id 0, so
    // only the runner remains.
    ScopedProcess sharedHost(helperNamed(host.root(), QStringLiteral("svchost.exe")), {"--sleep", "60"});
    QVERIFY(runner.isRunning() && sharedHost.isRunning());
    QVERIFY(host.addService(service(QStringLiteral("  Orvane VPN   Runner "), runner.processId())));
    QVERIFY(host.addService(service(QStringLiteral("Dhcp"), sharedHost.processId())));
    QVERIFY(host.addService(service(QStringLiteral("Stopped"), 0)));

    const QVector<WindowsSystemUtils::Service> services = WindowsSystemUtils::services();
    QCOMPARE(services.size(), 1);
    QCOMPARE(services.first().processId, runner.processId());
    QCOMPARE(services.first().executableName, runnerName);
    // The key name comes back simplified: leading, trailing and repeated spaces are collapsed.
    QCOMPARE(services.first().keyName, QStringLiteral("Orvane VPN Runner"));
}

void WindowsSystemUtilsTest::unusableServiceDatabaseWarns()
{
    TestHost host;
    // A plain file where the services folder belongs makes opening the service database fail, with
    // the error code in the warning.
    QVERIFY(createFile(host.root() + QStringLiteral("/services")));
    LogCapture log;
    QVERIFY(WindowsSystemUtils::services().isEmpty());
    QCOMPARE(log.lines(), QStringList{"WindowsSystemUtils: OpenSCManager failed: 1065"});
}

void WindowsSystemUtilsTest::flushDnsCacheIsRecorded()
{
    TestHost host;
    QVERIFY(WindowsSystemUtils::flushDnsCache());
    // Each call is recorded, so two calls give two entries, each ending with a tab and the
    // function name.
    QVERIFY(WindowsSystemUtils::flushDnsCache());
    const QStringList flushes = host::DnsApi::recordedFlushes();
    QCOMPARE(flushes.size(), 2);
    QVERIFY(flushes.first().endsWith(QLatin1String("\tDnsFlushResolverCache")));
}

void WindowsSystemUtilsTest::flushDnsCacheFailures_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no system folder") << "system folder"
                                      << "WindowsSystemUtils: Failed loading dnsapi.dll: 126";
    QTest::newRow("flush not recorded") << "flush log"
                                        << "WindowsSystemUtils: Failed execute function: 29";
}

void WindowsSystemUtilsTest::flushDnsCacheFailures()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, warning);

    TestHost host;
    // Removing system32 makes loading dnsapi.dll fail; making the flush log path a folder makes
    // the flush call itself fail. Either way the result is false with exactly one warning.
    if (obstacle == QLatin1String("system folder"))
        QVERIFY(QDir(host.windowsFolder() + QStringLiteral("/system32")).removeRecursively());
    else
        QVERIFY(QDir().mkpath(host::DnsApi::flushLogFile()));
    LogCapture log;
    QVERIFY(!WindowsSystemUtils::flushDnsCache());
    QCOMPARE(log.lines(), QStringList{warning});
}

void WindowsSystemUtilsTest::driverInStore_data()
{
    QTest::addColumn<bool>("standIns");
    QTest::addColumn<QStringList>("packageProviders");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("inStore");
    const QString tap = QStringLiteral("TAP-Windows Provider V9");
    const QString wireGuard = QStringLiteral("WireGuard LLC");
    // A query matches a package whose provider text begins with it, so the shorter name finds the
    // longer provider among other packages.
    QTest::newRow("WireGuard among others") << true << QStringList{tap, wireGuard} << "WireGuard" << true;
    QTest::newRow("only the TAP package") << true << QStringList{tap} << "WireGuard" << false;
    // Letter case counts, so the lower-case query finds nothing.
    QTest::newRow("letter case counts") << true << QStringList{wireGuard} << "wireguard" << false;
    QTest::newRow("empty store") << true << QStringList{} << "WireGuard" << false;
    // Without installStandIns nothing is found, even though a matching package was added.
    QTest::newRow("no pnputil") << false << QStringList{wireGuard} << "WireGuard" << false;
}

void WindowsSystemUtilsTest::driverInStore()
{
    QFETCH(bool, standIns);
    QFETCH(QStringList, packageProviders);
    QFETCH(QString, provider);
    QFETCH(bool, inStore);

    TestHost host;
    if (standIns)
        QVERIFY(host.installStandIns());
    for (int i = 0; i < packageProviders.size(); ++i) {
        // Each package gets its own file name, oem0.inf, oem1.inf and so on, and only its provider
        // is changed.
        host::DriverPackage package =
            host::HostSeed::wireGuardDriverPackage(QStringLiteral("oem%1.inf").arg(i));
        package.provider = packageProviders.at(i);
        QVERIFY(host.addDriverPackage(package));
    }
    QCOMPARE(WindowsSystemUtils::driverInStore(provider), inStore);
}

QTEST_GUILESS_MAIN(WindowsSystemUtilsTest)
#include "test_windowssystemutils.moc"

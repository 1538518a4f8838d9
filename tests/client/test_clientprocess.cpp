/*
 * Runs the real client program end to end through ClientProcess, which gives each case a virtual
 * display, a runner service to talk to, and the client's log and settings files. The tests check
 * what a user would see: the start-up log lines, the main or critical window found by its
 * geometry, the tray entry, a second start handing over to the first, and the --setup option. Each
 * case builds a ClientProcess from a World and skips when that world is unavailable. It then
 * starts the program, waits on log text or the window tree, and ends it with terminate().
 */
#include "ClientProcess.h"
#include "TestFiles.h"

#include <QtTest>

namespace {

// Returned by main when the display tools are missing, so the whole run reports a skip instead of
// a pass or a failure.
constexpr int SkipExitCode = 77;

// Every window of the client carries the product's name as title; the sizes
// tell the slim main window (812 high) and the small critical window apart.
const QString mainWindowSize = QStringLiteral("x812+");
// Both are matched as substrings of the window tree text. The main window is matched by its height
// alone, whatever its width, and the critical window by its full size.
const QString criticalWindowSize = QStringLiteral("440x240+");

} // namespace

// The client program started as a user starts it, under a virtual display. The
// SIGTERM it gets at the end takes the tray's Quit path.
class ClientProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsItselfAndQuitsCleanly();
    void secondStartRaisesTheFirst();
    void startUpCheckShowsCriticalWindow_data();
    void startUpCheckShowsCriticalWindow();
    void setupOptionResetsStoredSettings();
};

// Put right after building the client. A non-empty unavailableReason skips the case with that
// text, so the later calls can assume the world is in place.
#define SKIP_WITHOUT_WORLD(client)                                                                           \
    if (!(client).unavailableReason().isEmpty())                                                             \
        QSKIP(qPrintable((client).unavailableReason()));

void ClientProcessTest::startsShowsItselfAndQuitsCleanly()
{
    // A default World, while the critical-window case passes its tray-host and adapter flags
    // explicitly.
    ClientProcess client(ClientProcess::World{});
    SKIP_WITHOUT_WORLD(client);
    QProcess* process = client.start();
    // The process output goes into the failure message, because a client that dies before it logs
    // leaves nothing else to read.
    QVERIFY2(client.waitForLog(QStringLiteral("Application: Started on")), qPrintable(process->readAll()));
    QVERIFY(client.waitForLog(QStringLiteral("Application: Driver store flag: ")));
    QVERIFY(client.waitForLog(QStringLiteral("Application: Internal service is running: true")));
    QVERIFY(client.runnerService().waitForCommand(QStringLiteral("init: connection")));

    // Ten seconds for the main window. On failure the log is printed to show where start-up
    // stopped.
    QVERIFY2(QTest::qWaitFor([&] { return client.display().windowTree().contains(mainWindowSize); }, 10000),
             qPrintable(client.logText()));
    // The tray check prints the window tree on failure instead of the log.
    QVERIFY2(
        QTest::qWaitFor([&] { return client.display().trayHolds(QStringLiteral("OrvaneVPN.exe")); }, 5000),
        qPrintable(client.display().windowTree()));

    // Counted just before quitting, because the last check wants one more init after terminate
    // than there was before it.
    const int initsBeforeQuit = client.runnerService().received.count(QStringLiteral("init: connection"));
    // A normal exit with code 0 shows the signal went through the orderly quit rather than ending
    // the process abruptly.
    QVERIFY(client.terminate());
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    const QString log = client.logText();
    QVERIFY(log.contains(QStringLiteral("Application: Request to quit")));
    QVERIFY(log.contains(QStringLiteral("Application: Stopped")));
    // Quitting must send the runner service a further init connection within five seconds.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return client.runnerService().received.count(QStringLiteral("init: connection")) >
                   initsBeforeQuit;
        },
        5000));
}

void ClientProcessTest::secondStartRaisesTheFirst()
{
    ClientProcess client(ClientProcess::World{});
    SKIP_WITHOUT_WORLD(client);
    client.start();
    QVERIFY(client.waitForLog(QStringLiteral("Application: Started on")));

    // A second process for the same world. It must end by itself within ten seconds and with code
    // 0, after passing its request to the first.
    QProcess* second = client.start();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(client.waitForLog(QStringLiteral("Application: Message to show app on top")));
    // Only the first instance ever started the program's log.
    QCOMPARE(client.logText().count(QStringLiteral("Application: Started on")), 1);
    QVERIFY(client.terminate());
}

// Each row breaks one start-up condition while the others hold. The message column is the text the
// client logs after "Application: ".
void ClientProcessTest::startUpCheckShowsCriticalWindow_data()
{
    QTest::addColumn<bool>("trayHost");
    QTest::addColumn<bool>("usableAdapter");
    QTest::addColumn<bool>("unwritableSettings");
    QTest::addColumn<QString>("message");
    QTest::newRow("no tray host") << false << true << false << "Installation is not valid!";
    QTest::newRow("no usable interface")
        << true << false << false << "Cannot find usable network interfaces!";
    QTest::newRow("unwritable settings")
        << true << true << true << "Settings are not writeable! Check config file!";
}

void ClientProcessTest::startUpCheckShowsCriticalWindow()
{
    QFETCH(bool, trayHost);
    QFETCH(bool, usableAdapter);
    QFETCH(bool, unwritableSettings);
    QFETCH(QString, message);
    // World takes the tray-host and adapter flags in that order. The settings condition is
    // arranged separately below.
    ClientProcess client(ClientProcess::World{trayHost, usableAdapter});
    SKIP_WITHOUT_WORLD(client);
    // Even root cannot open a folder for writing, so a folder in the settings
    // file's place makes the store unwritable for every user.
    if (unwritableSettings)
        QVERIFY(QDir().mkpath(client.settingsFile()));

    QProcess* process = client.start();
    // On failure the whole log is printed, since the expected message may have been logged in
    // other words.
    QVERIFY2(client.waitForLog(QStringLiteral("Application: ") + message), qPrintable(client.logText()));
    QVERIFY(
        QTest::qWaitFor([&] { return client.display().windowTree().contains(criticalWindowSize); }, 10000));
    // The pages are not loaded, and the client keeps running until it is ended.
    QVERIFY(process->state() == QProcess::Running);
    QVERIFY(client.terminate());
    // Even a client that stopped at the critical window exits with code 0 when terminated.
    QCOMPARE(process->exitCode(), 0);
}

void ClientProcessTest::setupOptionResetsStoredSettings()
{
    ClientProcess client(ClientProcess::World{});
    SKIP_WITHOUT_WORLD(client);
    // A non-default value is stored first, so its absence after the run shows that --setup
    // replaced it.
    QVERIFY(TestFiles::writeFile(client.settingsFile(), "[General]\nshowNotifications=false\n"));
    client.start({QStringLiteral("--setup")});
    QVERIFY(client.waitForLog(QStringLiteral("Application: Started on")));
    QVERIFY(client.terminate());
    // Read only after terminate, once the client has finished with the settings file.
    QVERIFY(!TestFiles::readFile(client.settingsFile()).contains("showNotifications=false"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Checked before any case runs. Without these tools no display can start, so every case would
    // fail the same way.
    if (!XvfbDisplay::isInstalled()) {
        qInfo("SKIP: Xvfb or xwininfo is not installed");
        return SkipExitCode;
    }
    ClientProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clientprocess.moc"

// wgkeeper.exe as a process in an emulated host: its roles, its exit codes, the
// service it installs and removes, and the status link of its service process.
// The tunnel itself is never brought up here (that needs the lab's namespaces):
// the configurations below fail in the tunnel library, which ends the service.

#include "TestHost.h"
#include "host/ProcessSnapshot.h"
#include "host/ServiceDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Key under which the service database holds the tunnel service; serviceExists and RunningService
// both look it up by this key.
const std::string ServiceName = "Orvane VPN-wg-tunnel-service";

QString wgkeeper()
{
    // The program under test, found under the emulated host's application folder.
    return TestHost::applicationFolder() + QStringLiteral("/wireguard/bin/wgkeeper.exe");
}

QString readText(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a log check against it simply fails.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool serviceExists()
{
    host::ServiceRecord record;
    // Only whether a record is found matters; the record itself is discarded.
    return host::ServiceDatabase().find(ServiceName, &record, nullptr);
}

// The client's end of the status link: accepts the service process and collects its lines.
class StatusLinkServer
{
public:
    // Port 0 lets the system choose a free loopback port, which port() then passes to the
    // program's --port option.
    StatusLinkServer() { server.listen(QHostAddress::LocalHost, 0); }
    ~StatusLinkServer() { delete socket; }

    int port() const { return server.serverPort(); }
    bool waitForLine(const QString& line, int timeoutMs = 20000)
    {
        // Polls instead of waiting on signals. The first pending connection is taken once, then
        // every complete line is collected and trimmed, until the given line has been seen or the
        // time runs out. lines keeps everything read so far, so later calls still see earlier
        // lines.
        return QTest::qWaitFor(
            [&] {
                if (!socket && server.hasPendingConnections())
                    socket = server.nextPendingConnection();
                while (socket && socket->canReadLine())
                    lines << QString::fromUtf8(socket->readLine()).trimmed();
                return lines.contains(line);
            },
            timeoutMs);
    }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
    QStringList lines;
};

// A stand-in for a tunnel service that is still running.
class RunningService
{
public:
    // Registers a service under the tunnel's name with a long sleep as its binary and starts it,
    // so the database shows a running process for that name. started is true only if create, start
    // and the lookup after them all succeed; processId comes from that lookup.
    RunningService()
    {
        host::ServiceRecord record;
        record.keyName = ServiceName;
        record.binaryPathName = "sleep 600";
        host::ServiceDatabase database;
        started = database.create(record, nullptr) && database.start(ServiceName, nullptr) &&
                  database.find(ServiceName, &record, nullptr);
        processId = record.processId;
    }
    ~RunningService()
    {
        if (processId > 0)
            ::kill(pid_t(processId), SIGKILL);
    }
    // An ended process may linger unreaped; the host layer reads it as ended.
    bool isRunning() const { return host::isProcessRunning(processId); }

    bool started = false;
    qint64 processId = 0;
};

} // namespace

class TestWgkeeper : public QObject
{
    Q_OBJECT

private:
    struct Host
    {
        // Creates the shared config folder so that writeConfig can write into it.
        Host() { QDir().mkpath(configFolder()); }
        QString dataFolder() const { return host.sharedDataFolder(); }
        QString configFolder() const { return dataFolder() + "/config"; }
        QString tunnelLog() const { return readText(dataFolder() + "/wireguard-tunnel-service.log"); }
        QString serviceLog() const { return readText(dataFolder() + "/wireguard-windows-service.log"); }
        // A configuration the tunnel library refuses: its key is no key.
        QString writeConfig(const QString& name = "wg-orvanevpn.conf") const
        {
            // The file goes into the shared config folder, where the program accepts --add and
            // --run paths, so a failure comes from the key and not from the path check.
            const QString path = configFolder() + "/" + name;
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("[Interface]\nPrivateKey = not-a-key\nAddress = 10.66.0.7/32\n\n[Peer]\n"
                       "PublicKey = c2VydmVyLXB1YmxpYy1rZXktZm9yLXRoZS1sYWIwMDA=\nAllowedIPs = 0.0.0.0/0\n"
                       "Endpoint = 127.0.0.1:55888\n");
            return path;
        }
        TestHost host;
    };

    // Runs the program to its end with its output passed through. A run that outlasts the time-out
    // is killed; that case and a crash both give -1, which no test row expects.
    static int run(const QStringList& arguments, int timeoutMs = 30000)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(wgkeeper(), arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void roles_data()
    {
        // An unknown role exits with 1, while a malformed --add exits with 0 and only logs its
        // error. In every row no service may be left behind and the config file must still exist.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("logText");
        QTest::newRow("no arguments") << QStringList() << 1 << "\terror\tWrong arguments provided!";
        QTest::newRow("unknown role")
            << QStringList{"--start", "x"} << 1 << "\terror\tWrong arguments provided!";
        QTest::newRow("add without port")
            << QStringList{"--add", "CONFIG", "--port"} << 0 << "\terror\tWrong arguments!";
        QTest::newRow("add with one too many")
            << QStringList{"--add", "CONFIG", "--port", "5000", "x"} << 0 << "\terror\tWrong arguments!";
        QTest::newRow("add with a port that is no number") << QStringList{"--add", "CONFIG", "--port", "50x"}
                                                           << 0 << "\terror\tWrong management port '50x'!";
        QTest::newRow("add outside the config folder")
            << QStringList{"--add", "/etc/hostname", "--port", "5000"} << 0
            << "\terror\tRefusing config file '/etc/hostname' outside the shared config folder";
    }

    void roles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, logText);
        Host host;
        // Replaces the placeholder with the written file's path, e.g. {"--add", "CONFIG",
        // "--port"} gets that path in second place.
        arguments.replaceInStrings("CONFIG", host.writeConfig());
        QCOMPARE(run(arguments), exitCode);
        QVERIFY2(host.tunnelLog().contains(logText), qPrintable(host.tunnelLog()));
        // Refused arguments must neither install a service nor delete the configuration.
        QVERIFY(!serviceExists());
        QVERIFY(QFile::exists(host.configFolder() + "/wg-orvanevpn.conf"));
    }

    void serviceProcessExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("logText");
        // Exit code 78 marks a configuration that is missing or outside the config folder, and 70
        // an unknown option; each also logs its reason to the service log.
        QTest::newRow("missing configuration")
            << QStringList{"--run", "CONFIGFOLDER/gone.conf", "--port", "5000"} << 78
            << "/gone.conf' does not exist!";
        QTest::newRow("configuration outside the config folder")
            << QStringList{"--run", "/etc/hostname", "--port", "5000"} << 78
            << "is not in the shared config folder!";
        QTest::newRow("unknown option")
            << QStringList{"--run", "CONFIG", "--colour", "red"} << 70 << "[Main] Error: ";
    }

    void serviceProcessExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, logText);
        Host host;
        // CONFIGFOLDER must be replaced before CONFIG, because replacing CONFIG first would also
        // rewrite the start of "CONFIGFOLDER/gone.conf".
        arguments.replaceInStrings("CONFIGFOLDER", host.configFolder());
        arguments.replaceInStrings("CONFIG", host.writeConfig());
        QCOMPARE(run(arguments), exitCode);
        QVERIFY2(host.serviceLog().contains(logText), qPrintable(host.serviceLog()));
    }

    // Started by hand, outside the service control manager, the tunnel cannot run.
    void serviceProcessByHandReportsOverTheStatusLink()
    {
        Host host;
        StatusLinkServer link;
        // The run itself exits with 0; the failure shows only on the status link, whose first
        // three lines must be these three states in order.
        QCOMPARE(run({"--run", host.writeConfig(), "--port", QString::number(link.port())}), 0);
        QVERIFY(link.waitForLine(">STATE:ERROR:Failed to activate the tunnel service!"));
        QCOMPARE(link.lines.mid(0, 3), (QStringList{">STATE:PREPARING", ">STATE:CONNECTING",
                                                    ">STATE:ERROR:Failed to activate the tunnel service!"}));
        QVERIFY(host.serviceLog().contains("[Communicator] >STATE:PREPARING"));
    }

    void serviceProcessWithoutClientGivesUp()
    {
        Host host;
        quint16 closedPort;
        {
            // The port is bound and then released at the end of this block, so no listener holds
            // it when the program tries to connect.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            closedPort = probe.serverPort();
        }
        // The program still exits with 0; the failed connection shows only in the two logs.
        QCOMPARE(run({"--run", host.writeConfig(), "--port", QString::number(closedPort)}), 0);
        QVERIFY(host.serviceLog().contains("[TcpClient] Socket connection error: "));
        QVERIFY(host.tunnelLog().contains("\terror\tCan't connect to management host!"));
    }

    void addInstallsAndStartsTheService()
    {
        Host host;
        StatusLinkServer link;
        const QString config = host.writeConfig();
        QCOMPARE(run({"--add", config, "--port", QString::number(link.port())}), 0);
        // The log must show the command the installed service runs: the canonical program path and
        // the config path, both quoted, then the link's port.
        const QString command = QString("Command: '\"%1\" --run \"%2\" --port %3'")
                                    .arg(QFileInfo(wgkeeper()).canonicalFilePath(), config)
                                    .arg(link.port());
        QVERIFY2(host.tunnelLog().contains(command), qPrintable(host.tunnelLog()));
        // The service process runs as the service and reaches the tunnel library,
        // which refuses the configuration.
        QVERIFY(link.waitForLine(">STATE:CONNECTING"));
        QVERIFY(link.waitForLine(">STATE:ERROR:Failed to activate the tunnel service!"));
        // Marked for deletion, the service goes once its process has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!serviceExists(), 20000);
    }

    void addReplacesARunningService()
    {
        Host host;
        RunningService old;
        QVERIFY(old.started && old.isRunning());
        StatusLinkServer link;
        const QString config = host.writeConfig();
        // The old service is reported and then ended, and the new service still gets far enough to
        // report its tunnel failure on the link.
        QCOMPARE(run({"--add", config, "--port", QString::number(link.port())}), 0);
        QVERIFY(host.tunnelLog().contains(
            "\terror\tService is already running, remove it before adding new service!"));
        QTRY_VERIFY(!old.isRunning());
        // The configuration the new service runs on stays.
        QVERIFY(QFile::exists(config));
        QVERIFY(link.waitForLine(">STATE:ERROR:Failed to activate the tunnel service!"));
    }

    void removeStopsTheServiceAndDeletesTheConfiguration()
    {
        Host host;
        RunningService service;
        QVERIFY(service.started);
        const QString config = host.writeConfig();
        // Removing with the client's own configuration stops the service, deletes its record and
        // deletes the file; the log reports the result of the deletion.
        QCOMPARE(run({"--remove", config}), 0);
        QVERIFY(!service.isRunning());
        QVERIFY(!serviceExists());
        QVERIFY(!QFile::exists(config));
        QVERIFY(host.tunnelLog().contains("Removed '" + config + "' file with status: true"));
    }

    // The service has gone already (killed, or ended by itself): the file, which
    // holds the private key, goes all the same.
    void removeWithoutTheServiceDeletesTheConfiguration()
    {
        Host host;
        const QString config = host.writeConfig();
        // With no service to open, the error is logged, yet the exit code is 0 and the file is
        // still deleted.
        QCOMPARE(run({"--remove", config}), 0);
        QVERIFY(!QFile::exists(config));
        QVERIFY(host.tunnelLog().contains("\terror\tCan't open service (OpenServiceW failed)!"));
        QVERIFY(!serviceExists());
    }

    // The path is checked before anything: whoever has no tunnel configuration
    // of the client's cannot end the running tunnel.
    void removeOfAnotherFileKeepsTheTunnel_data()
    {
        // Each row gives the path passed to --remove and the form that path must take in the log;
        // a line feed and tabs must appear there as \x0a and \x09 escapes.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("file elsewhere") << "ELSEWHERE/other.conf"
                                        << "ELSEWHERE/other.conf";
        QTest::newRow("missing file") << "/nonexistent"
                                      << "/nonexistent";
        // A line feed in outside text must not forge a line of the log.
        QTest::newRow("line feed") << "/x\n2026-01-01 00:00:00\tinfo\tforged"
                                   << "/x\\x0a2026-01-01 00:00:00\\x09info\\x09forged";
    }

    void removeOfAnotherFileKeepsTheTunnel()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        Host host;
        RunningService service;
        QVERIFY(service.started);
        QTemporaryDir elsewhere;
        // A real file outside the shared folder, so the refusal rests on where the file is and not
        // on whether it exists; the missing-file row covers the other case.
        QFile(elsewhere.filePath("other.conf")).open(QIODevice::WriteOnly);
        // ELSEWHERE is replaced by the temporary folder's path in both the argument and the
        // expected log text.
        path.replace("ELSEWHERE", elsewhere.path());
        logged.replace("ELSEWHERE", elsewhere.path());
        QCOMPARE(run({"--remove", path}), 0);
        QVERIFY(host.tunnelLog().contains("\terror\tRefusing config file '" + logged +
                                          "' outside the shared config folder"));
        // The text after the line feed must not start a line of its own in the log.
        QVERIFY(!host.tunnelLog().contains("\nforged"));
        // A refused path leaves the service running and registered, and the outside file in place.
        QVERIFY(service.isRunning());
        QVERIFY(serviceExists());
        QVERIFY(QFile::exists(elsewhere.filePath("other.conf")));
    }

    // The framework's pid file would be written and deleted with root rights.
    void serviceProcessRefusesFrameworkOptions()
    {
        Host host;
        const QString victim = host.dataFolder() + "/victim";
        QFile file(victim);
        // Eight bytes are written here and compared again after the run.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("precious") == 8);
        file.close();
        // The framework option must be refused with exit code 70, and the named file must keep its
        // content.
        QCOMPARE(run({"--run", host.writeConfig(), "--port", "5000", "--pidfile=" + victim}), 70);
        QVERIFY(host.serviceLog().contains("[Main] Error: "));
        QCOMPARE(readText(victim), QString("precious"));
    }
};

QTEST_GUILESS_MAIN(TestWgkeeper)
#include "test_wgkeeper.moc"

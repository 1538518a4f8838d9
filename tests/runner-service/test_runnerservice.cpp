// The runner service as a program: its options, its log, its start-up and its end.

#include "RunnerServiceFixture.h"

#include <QTcpSocket>

#include <sys/stat.h>
#include <unistd.h>

using namespace RunnerTest;

namespace {

// The id of a process that runs this executable; 0 when none does.
qint64 processRunning(const QString& executable)
{
    // Walks the numeric entries of /proc and compares each entry's exe link target with the path.
    // An entry whose link cannot be read gives an empty target and never matches. The first match
    // wins, and its folder name is read as the id.
    QDirIterator processes("/proc", {"[0-9]*"}, QDir::Dirs);
    while (processes.hasNext()) {
        const QString entry = processes.next();
        if (QFileInfo(entry + "/exe").symLinkTarget() == executable)
            return QFileInfo(entry).fileName().toLongLong();
    }
    return 0;
}

} // namespace

class TestRunnerService : public QObject
{
    Q_OBJECT

private slots:
    void startUpLogResetsKillSwitchThenDns()
    {
        Service service;
        QVERIFY(service.start());

        const QStringList lines = service.logText().split('\n');
        // Fragments of log lines in the order the log must hold them; other lines may lie between
        // them.
        const QStringList expectedOrder = {
            "[ServiceApplication] VPN service, POCO version ",
            "[ServiceApplication] Log file: '" + service.host().sharedDataFolder() + "/runner-service.log'",
            "[ServiceApplication] Working directory '" + service.folder() + "/'",
            "[ServiceApplication] Network initialization",
            "[ServiceApplication] Checking network ports",
            "[ServiceApplication] Starting server",
            "[ServiceApplication] Resettings settings to default",
            "[ServiceApplication] Execute command '" + quoted(service.programPath("killswitch.exe")) +
                " disable all'",
            "[ServiceApplication] Command finished with status 0",
            "[ServiceApplication] Execute command '" + quoted(service.programPath("dns.exe")) + " reset'",
            "[ServiceApplication] Command finished with status 0",
            "[ServiceApplication] Waitng for a termination...",
        };
        // The lines are searched forward for each fragment in turn. position stays on the line
        // just matched, so only the distinct lines in between keep the two status fragments from
        // matching the same line.
        int position = 0;
        for (const QString& expected : expectedOrder) {
            while (position < lines.size() && !lines[position].contains(expected))
                ++position;
            // On failure, the missing fragment is printed together with the whole log.
            QVERIFY2(position < lines.size(),
                     qPrintable("missing in order: " + expected + "\n" + service.logText()));
        }
        // toolCalls holds one line per tool call, with the path unquoted. Exactly these two calls
        // must appear, killswitch disable before dns reset.
        QCOMPARE(service.toolCalls(), service.programPath("killswitch.exe") + " disable all\n" +
                                          service.programPath("dns.exe") + " reset\n");
    }

    void logLineFormat()
    {
        Service service;
        QVERIFY(service.start());
        // value(0) yields an empty string when no line has the text. The match then fails instead
        // of reading past the end of the list.
        const QString line = service.logText().split('\n').filter("Checking network ports").value(0);
        // Date, time with one decimal of seconds, a tab, the level letter I, a tab, the source in
        // brackets, then the message. The anchors reject anything more on the line.
        static const QRegularExpression format(
            "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d\tI\t\\[ServiceApplication\\] Checking network "
            "ports$");
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    }

    void missingToolsAreWarnedAndStartUpGoesOn()
    {
        Service service;
        // Both startup tools are removed before start. Each gets a W warning, nothing is executed,
        // and the service still accepts a client.
        QFile::remove(service.programPath("killswitch.exe"));
        QFile::remove(service.programPath("dns.exe"));
        QVERIFY(service.start());
        const QString log = service.logText();
        QVERIFY(log.contains("\tW\t[ServiceApplication] File '" + service.programPath("killswitch.exe") +
                             "' does not exist!"));
        QVERIFY(log.contains("\tW\t[ServiceApplication] File '" + service.programPath("dns.exe") +
                             "' does not exist!"));
        QVERIFY(!log.contains("Execute command"));
        QVERIFY(Client(service.port()).isConnected());
    }

    void failingToolIsLoggedWithItsStatus()
    {
        Service service;
        // killswitch.exe becomes a script that ends with status 3. That status is logged, and dns
        // reset is still executed after it.
        QVERIFY(service.writeProgram("killswitch.exe", "#!/bin/sh\nexit 3\n"));
        QVERIFY(service.start());
        QVERIFY(service.logText().contains("Command finished with status 3"));
        QVERIFY(service.logText().contains("Execute command '" + quoted(service.programPath("dns.exe")) +
                                           " reset'"));
    }

    void helpPrintsOptionsAndSkipsCleanup()
    {
        Service service;
        // runToEnd returns the exit code. --help ends with 0 before any startup step and without
        // the [Main] Finished line.
        QCOMPARE(service.runToEnd({"--help"}), 0);
        const QString output = service.output().simplified();
        QVERIFY2(output.contains("usage: runner-service <options>"), qPrintable(output));
        QVERIFY(output.contains("Options:"));
        QVERIFY(output.contains("Display help information on command line arguments."));
        QVERIFY(output.contains("Run as a daemon."));
        QVERIFY(!output.contains("pidfile"));
        QVERIFY(!service.logText().contains("[Main] Finished"));
        QVERIFY(!service.logText().contains("Checking network ports"));
    }

    // The framework's pid file is deleted at the end, and its configuration file
    // can make a log channel write anywhere: with root rights, whoever names
    // them would delete or write any file.
    void frameworkFileOptionsAreRefused_data()
    {
        QTest::addColumn<QString>("option");
        // Each option takes the victim path in place of %1; --umask has no %1.
        QTest::newRow("pid file") << "--pidfile=%1";
        QTest::newRow("configuration file") << "--configfile=%1";
        QTest::newRow("log file") << "--logfile=%1";
        QTest::newRow("umask") << "--umask=000";
    }

    void frameworkFileOptionsAreRefused()
    {
        QFETCH(QString, option);
        Service service;
        const QString victim = service.host().root() + "/victim";
        // The victim holds settings that would set up a file log channel. Its bytes must be
        // unchanged afterwards.
        QVERIFY(writeFile(victim, "logging.loggers.l.channel = c\nlogging.channels.c.class = FileChannel\n"));
        // Each option is refused with exit code 78, before the server starts or any tool runs.
        QCOMPARE(service.runToEnd({QString(option).replace("%1", victim)}), 78);
        QCOMPARE(readFile(victim),
                 QByteArray("logging.loggers.l.channel = c\nlogging.channels.c.class = FileChannel\n"));
        QVERIFY(!service.logText().contains("Starting server"));
        QVERIFY(service.toolCalls().isEmpty());
    }

    void unwritableLogEndsWith77()
    {
        Service service;
        // A file where the shared data folder should be: no log can be opened below it.
        QVERIFY(writeFile(service.host().sharedDataFolder(), "not a folder"));
        // The run ends with exit code 77. The path that could not be opened goes to the program's
        // output, since no log exists to take it.
        QCOMPARE(service.runToEnd({}), 77);
        QVERIFY2(service.output().contains("Fatal error, cannot open file: '" +
                                           service.host().sharedDataFolder() + "/runner-service.log'"),
                 qPrintable(service.output()));
        QVERIFY(service.toolCalls().isEmpty());
    }

    void secondInstanceEndsWith70()
    {
        Service first;
        QVERIFY(first.start());

        // The second runs from the same folder on the same port.
        QProcess second;
        // The environment gives the second process the first one's port.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORVANE_RUNNER_PORT", QString::number(first.port()));
        second.setProcessEnvironment(environment);
        second.start(first.executable(), QStringList());
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // The second instance ends normally, with exit code 70.
        QCOMPARE(second.exitCode(), 70);

        const QString log = first.logText();
        // Both instances write to the same log. The port check appears twice, but only the first
        // instance reaches Starting server, and it still accepts clients.
        QCOMPARE(log.count("Checking network ports"), 2);
        QCOMPARE(log.count("Starting server"), 1);
        QVERIFY(Client(first.port()).isConnected());
    }

    void listensOnLoopbackOnly()
    {
        Service service;
        QVERIFY(service.start());
        QTcpSocket other;
        other.connectToHost(QHostAddress("127.0.0.2"), service.port());
        QVERIFY(!other.waitForConnected(5000));
        QVERIFY(Client(service.port()).isConnected());
    }

    void plainHttpRequestGets501()
    {
        Service service;
        QVERIFY(service.start());
        QTcpSocket http;
        http.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(http.waitForConnected(5000));
        // An ordinary request without an upgrade is answered with 501 and logged as an error.
        http.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(http.waitForReadyRead(10000));
        QVERIFY(http.readAll().startsWith("HTTP/1.1 501"));
        QVERIFY(service.logText().contains("\tE\t[HTTPRequestHandlerFactory] This socket is not a socket"));
    }

    void handshakeErrorsGet400()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, versionHeader);
        Service service;
        QVERIFY(service.start());
        QTcpSocket http;
        http.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(http.waitForConnected(5000));
        // Upgrade headers shared by all rows, followed by the row's own headers and the blank line
        // that ends the request.
        http.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n" +
                   headers + "\r\n");
        QByteArray answer;
        // Reads until the header block ends or ten seconds pass without data.
        while (!answer.contains("\r\n\r\n") && http.waitForReadyRead(10000))
            answer += http.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        // Of the three rows, only the one that sent version 8 gets Sec-WebSocket-Version: 13 back.
        QCOMPARE(answer.contains("Sec-WebSocket-Version: 13"), versionHeader);
        QVERIFY(service.logText().contains("[WebSocketHandler] Connection error: "));
        // A failed handshake does not stop the service from accepting a proper client.
        QVERIFY(Client(service.port()).isConnected());
    }

    void handshakeErrorsGet400_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("versionHeader");
        QTest::newRow("no version") << QByteArray("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n") << false;
        QTest::newRow("version 8") << QByteArray("Sec-WebSocket-Version: 8\r\nSec-WebSocket-Key: "
                                                 "dGhlIHNhbXBsZSBub25jZQ==\r\n")
                                   << true;
        QTest::newRow("no key") << QByteArray("Sec-WebSocket-Version: 13\r\n") << false;
    }

    // A web page the user opens could otherwise reach the service through the loopback.
    void handshakeWithOriginIsRefused()
    {
        Service service;
        QVERIFY(service.start());
        // A client whose handshake names a web origin is refused, and the refusal is logged.
        Client page(service.port(), "http://site.example");
        QVERIFY(!page.isConnected());
        QVERIFY(
            service.logText().contains("[WebSocketHandler] Connection refused, request from the web origin"));

        QTcpSocket http;
        http.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(http.waitForConnected(5000));
        // A literal Origin: null header is refused as well, with 403.
        http.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                   "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                   "Origin: null\r\n\r\n");
        QVERIFY(http.waitForReadyRead(10000));
        QVERIFY(http.readAll().startsWith("HTTP/1.1 403"));

        // A client without an origin still connects and can start a program.
        Client client(service.port());
        QVERIFY(client.isConnected());
        client.send("start: " + quoted(service.programPath("exit.exe")));
        QCOMPARE(Reply::parse(client.nextReply()).kind, QString("started"));
    }

    void endClosesConnectionsNormallyAndRunsAtExitPrograms()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        Client other(service.port());
        QVERIFY(client.isConnected() && other.isConnected());

        const QString first = service.host().root() + "/at-exit-first";
        const QString second = service.host().root() + "/at-exit-second";
        // The script appends its argument to at-exit-order and creates a file of that name below
        // $WINHOST_ROOT, the folder that first and second point into.
        QVERIFY(service.writeProgram("touch.exe",
                                     "#!/bin/sh\necho \"$1\" >> \"$WINHOST_ROOT/at-exit-order\"\n"
                                     "touch \"$WINHOST_ROOT/$1\"\n"));
        client.send("atexit: " + quoted(service.programPath("touch.exe")) + " at-exit-first");
        other.send("atexit: " + quoted(service.programPath("touch.exe")) + " at-exit-second");
        // Registering gives no reply: the next reply is the one to the following request.
        client.send("nonsense");
        QCOMPARE(errorMessage(client.nextReply()), QString("parse command error"));
        other.send("nonsense");
        QCOMPARE(errorMessage(other.nextReply()), QString("parse command error"));
        // Registered programs do not run before the end.
        QVERIFY(!QFile::exists(first));

        // The spy is set before stop. The count check covers a disconnect that was already
        // delivered while stop ran.
        QSignalSpy disconnected(&client.socket(), &QWebSocket::disconnected);
        QCOMPARE(service.stop(), 0);
        QVERIFY(disconnected.count() == 1 || disconnected.wait(10000));
        // The connection is closed with the normal close code rather than dropped.
        QCOMPARE(client.socket().closeCode(), QWebSocketProtocol::CloseCodeNormal);

        // The registration of each connection runs after the end, two programs in total.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first) && QFile::exists(second), 10000);
        const QString log = service.logText();
        QVERIFY(log.contains("[ProcessMonitor] At exit handler started"));
        QVERIFY(log.contains("[ProcessMonitor] Processes to launch: 2"));
        QCOMPARE(log.count("[ProcessMonitor] Started (started:"), 2);
        QVERIFY(log.contains(",0,touch)"));
        QVERIFY(log.contains("[ProcessMonitor] At exit handler finished"));
        // The at-exit handler starts only after the application reports Stopped, and it finishes
        // before [Main] Finished.
        QVERIFY(log.indexOf("[ServiceApplication] Stopped") < log.indexOf("At exit handler started"));
        QVERIFY(log.indexOf("At exit handler finished") < log.indexOf("[Main] Finished"));
    }

    void failedAtExitProgramIsLoggedAndOthersStillRun()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        const QString missing = quoted(service.programPath("gone.exe"));
        // A program that does not exist is registered first.
        client.send("atexit: " + missing);
        client.send("atexit: " + quoted(service.programPath("args.exe")) + " after");
        client.send("nonsense");
        QCOMPARE(errorMessage(client.nextReply()), QString("parse command error"));
        QCOMPARE(service.stop(), 0);
        // The launch failure is logged with the quoted request and the system error. The program
        // registered after it still runs.
        QVERIFY(service.logText().contains("\tE\terror:" + missing + ",Cannot launch process: " +
                                           service.programPath("gone.exe") + "; code: 2; msg:"));
        QTRY_VERIFY_WITH_TIMEOUT(service.logText().contains(",0,args)"), 10000);
    }

    // The programs the service starts write there with its rights: a folder that
    // users could change would let them lead those writes anywhere.
    void sharedDataFolderBelongsToTheService()
    {
        // Handing the folder to another account needs root, so otherwise the test is skipped.
        if (::geteuid() != 0)
            QSKIP("Needs root to hand folders to another account");
        Service service;
        const QString folder = service.host().sharedDataFolder();
        QVERIFY(QDir().mkpath(folder));
        // Before start, the folder belongs to another account and anyone may write in it.
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(service.start());

        struct stat status = {};
        // lstat checks a link placed at the path itself, not its target.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        // After start, root owns the folder again with mode 0755. The config folder is root-owned
        // with 01777: writable by all, with the sticky bit, so files there can be removed only by
        // their owners.
        QCOMPARE(status.st_uid, uid_t(0));
        QCOMPARE(status.st_mode & 07777, mode_t(0755));
        QCOMPARE(::lstat(QFile::encodeName(folder + "/config").constData(), &status), 0);
        QCOMPARE(status.st_uid, uid_t(0));
        QCOMPARE(status.st_mode & 07777, mode_t(01777));
    }

    void runsAsDaemon()
    {
        Service service;
        // With --daemon, the started process returns 0 while the service goes on in the
        // background. The log line and processRunning then find it.
        QCOMPARE(service.runToEnd({"--daemon"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service.logText().contains("Waitng for a termination..."), 10000);
        const pid_t daemon = pid_t(processRunning(service.executable()));
        QVERIFY(daemon > 0);

        Client client(service.port());
        QVERIFY(client.isConnected());
        client.send("start: " + quoted(service.programPath("exit.exe")));
        QCOMPARE(Reply::parse(client.nextReply()).kind, QString("started"));

        QSignalSpy disconnected(&client.socket(), &QWebSocket::disconnected);
        // SIGTERM ends the daemon. The client is disconnected, the log gets [Main] Finished, and
        // kill with signal 0 then fails because the process is gone.
        QCOMPARE(::kill(daemon, SIGTERM), 0);
        QVERIFY(disconnected.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(service.logText().contains("[Main] Finished"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(daemon, 0) != 0, 10000);
    }

    // Connections of the ended run may linger in the system after their close;
    // the next start must still get the port.
    void restartRightAfterEnd()
    {
        Service service;
        QVERIFY(service.start());
        {
            // The client is still open when stop runs and is released only afterwards. The start
            // right after must still bind the same port.
            Client client(service.port());
            QVERIFY(client.isConnected());
            client.send("start: " + quoted(service.programPath("exit.exe")));
            QVERIFY(!client.nextReply().isEmpty());
            QCOMPARE(service.stop(), 0);
        }
        QVERIFY(service.start());
        QVERIFY(Client(service.port()).isConnected());
    }

    // A client that never answers the close cannot keep the service from ending.
    void silentClientDoesNotBlockTheEnd()
    {
        Service service;
        QVERIFY(service.start());
        // A raw socket completes the handshake (101) and then never reads, so it never answers the
        // close frame. stop must still return 0, and the log must reach [Main] Finished.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(raw.waitForConnected(5000));
        raw.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                  "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        QVERIFY(raw.waitForReadyRead(10000));
        QVERIFY(raw.readAll().startsWith("HTTP/1.1 101"));
        QCOMPARE(service.stop(), 0);
        QVERIFY(service.logText().contains("[Main] Finished"));
    }
};

// The same GUI-less test main as the security tests, with the moc include for the class declared
// in this file.
QTEST_GUILESS_MAIN(TestRunnerService)
#include "test_runnerservice.moc"

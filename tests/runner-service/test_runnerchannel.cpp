// The command channel of the runner service: requests, replies, the process
// monitor behind them, and what bad input does to a connection.

#include "RunnerServiceFixture.h"

#include <QTcpSocket>

#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

using namespace RunnerTest;

namespace {

// A request that always gets an error line of its own: the reply that comes next
// on a connection shows that an earlier request had no reply.
const QString probe = QStringLiteral("stop: 4000001");
// The message part of the error line that the probe always gets.
const QString probeAnswer = QStringLiteral("process does not exist");

bool isAlive(qint64 processId)
{
    // Signal 0 only checks that the process exists. Any error other than ESRCH, such as EPERM,
    // still counts as alive.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

} // namespace

// Each test starts its own Service with its own folder and opens fresh Client connections, so no
// state carries over between tests.
class TestRunnerChannel : public QObject
{
    Q_OBJECT

private slots:
    // Request texts name the test folder as %DIR%. A reply of "none" means the
    // request has no reply of its own.
    void requestParsing_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("reply");

        // Expected replies are written in full. "started:NAME" is compared by field, "error:TEXT"
        // by its message, and "none" by a probe.
        const QString parseError = "error:parse command error";
        QTest::newRow("start with colon only") << "start:" << parseError;
        QTest::newRow("start and a blank") << "start: " << parseError;
        QTest::newRow("start and blanks") << "start:    " << parseError;
        QTest::newRow("plain path") << "start: %DIR%/exit.exe"
                                    << "started:exit";
        QTest::newRow("quoted path") << "start: \"%DIR%/exit.exe\""
                                     << "started:exit";
        QTest::newRow("single-quoted path") << "start: '%DIR%/exit.exe'"
                                            << "error:process is not allowed";
        QTest::newRow("leading blanks") << "   start: \"%DIR%/exit.exe\""
                                        << "started:exit";
        // Words after the program path are passed on as arguments and do not hinder the start.
        QTest::newRow("blanks between words") << "start:   \"%DIR%/exit.exe\"   4"
                                              << "started:exit";
        // When the first word is no command, the parser tries the next word.
        QTest::newRow("command in second word") << "please start: \"%DIR%/exit.exe\""
                                                << "started:exit";
        // The parser drops the command word's last character without checking that it is a colon,
        // so "startX" acts as "start:".
        QTest::newRow("any last character is removed") << "startX \"%DIR%/exit.exe\""
                                                       << "started:exit";
        QTest::newRow("start without colon") << "start \"%DIR%/exit.exe\"" << parseError;
        QTest::newRow("commands are case-sensitive") << "Start: \"%DIR%/exit.exe\"" << parseError;
        // An unbalanced quote still starts the program.
        QTest::newRow("unbalanced quote") << "start: \"%DIR%/exit.exe"
                                          << "started:exit";
        QTest::newRow("tab is no separator") << "start:\t\"%DIR%/exit.exe\"" << parseError;
        QTest::newRow("init with colon only") << "init:" << parseError;
        QTest::newRow("init connection") << "init: connection"
                                         << "none";
        QTest::newRow("init and a blank") << "init: "
                                          << "none";
        QTest::newRow("atexit with colon only") << "atexit:" << parseError;
        // atexit gives no reply of its own when the path lies inside the folder.
        QTest::newRow("atexit with path") << "atexit: \"%DIR%/exit.exe\""
                                          << "none";
        QTest::newRow("atexit outside the folder") << "atexit: /bin/true"
                                                   << "error:process is not allowed";
        QTest::newRow("stop id 0") << "stop: 0" << parseError;
        QTest::newRow("stop and a blank") << "stop: " << parseError;
        QTest::newRow("stop process name") << "stop: <openvpn>" << parseError;
        // Too large for the conversion, so it fails to parse. An id that converts but is unknown
        // gets "process does not exist" instead.
        QTest::newRow("stop id out of range") << "stop: 99999999999999999999999" << parseError;
        QTest::newRow("stop unknown id") << "stop: 4000000"
                                         << "error:process does not exist";
        // Trailing text after the digits is ignored: "12abc" is read as id 12.
        QTest::newRow("stop id with trailing text") << "stop: 12abc"
                                                    << "error:process does not exist";
        QTest::newRow("stop negative id") << "stop: -1"
                                          << "error:process does not exist";
        // The kill request for openvpn is accepted without a reply; any other name is refused.
        QTest::newRow("kill openvpn request") << "start: <kill openvpn>"
                                              << "none";
        QTest::newRow("kill request for another name") << "start: <kill dns>"
                                                       << "error:process is not allowed";
        QTest::newRow("garbage") << "hello world" << parseError;
        QTest::newRow("empty text") << "" << parseError;
        QTest::newRow("program outside the folder") << "start: /bin/true"
                                                    << "error:process is not allowed";
        QTest::newRow("escape with ..") << "start: \"%DIR%/../exit.exe\""
                                        << "error:process is not allowed";
        QTest::newRow("the folder itself") << "start: \"%DIR%/\""
                                           << "error:process is not allowed";
        // The launch error carries the errno, here 2, with its message.
        QTest::newRow("missing program")
            << "start: \"%DIR%/missing.exe\""
            << "error:Cannot launch process: %DIR%/missing.exe; code: 2; msg:No such file or directory";
    }

    void requestParsing()
    {
        QFETCH(QString, request);
        QFETCH(QString, reply);
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        QVERIFY(client.isConnected());

        // Both texts name the folder as %DIR%, so both get the real path before sending and
        // comparing.
        request.replace("%DIR%", service.folder());
        reply.replace("%DIR%", service.folder());
        client.send(request);
        // Only a request with no reply of its own lets the probe's error be the next line.
        if (reply == "none") {
            client.send(probe);
            QCOMPARE(errorMessage(client.nextReply()), probeAnswer);
        } else if (reply.startsWith("started:")) {
            // mid(8) strips "started:", so for "started:exit" the name compared is "exit": the
            // program's base name without ".exe". The code of a fresh start is "0".
            const Reply started = Reply::parse(client.nextReply());
            QCOMPARE(started.kind, QString("started"));
            QVERIFY(started.processId > 0);
            QCOMPARE(started.code, QString("0"));
            QCOMPARE(started.name, reply.mid(8));
        } else {
            // mid(6) strips "error:" from the expected text.
            QCOMPARE(errorMessage(client.nextReply()), reply.mid(6));
        }
    }

    void errorLineCarriesTheTime()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        client.send("nonsense");
        const QString line = client.nextReply();
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // Reads the seconds from "error:SECONDS,message": the text after the first colon, up to
        // the first comma.
        const qint64 seconds = line.section(':', 1).section(',', 0, 0).toLongLong();
        QVERIFY2(seconds >= before && seconds <= after, qPrintable(line));
        // Both the parse failure and the exact error line sent are logged.
        QVERIFY(service.logText().contains("\tE\t[WebSocketHandler] Parse error, request=nonsense"));
        QVERIFY(service.logText().contains("\tE\t[WebSocketHandler] Process error: " + line));
    }

    void parseFailuresAreLogged()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        client.send("stop: <openvpn>");
        QCOMPARE(errorMessage(client.nextReply()), QString("parse command error"));
        client.send("hello start:");
        QCOMPARE(errorMessage(client.nextReply()), QString("parse command error"));

        const QString log = service.logText();
        // The failed number conversion is logged before the parse error it causes.
        const int conversion = log.indexOf("\tE\tstd::stoul error; s=<openvpn>");
        QVERIFY2(conversion >= 0, qPrintable(log));
        QVERIFY(log.indexOf("\tE\t[WebSocketHandler] Parse error, request=stop: <openvpn>") > conversion);
        // "hello" appears as "hell" because the command word's last character is always dropped.
        QVERIFY(log.contains("\tW\tFirst arg is not a command, arg=hell\n"));
        // The text after the last blank is no word while no command is known.
        QVERIFY(!log.contains("arg=start"));
    }

    void wordsReachTheProgramAsWindowsWouldPassThem()
    {
        Service service;
        // The program sits in a folder whose name has a blank, so the quoted path must reach the
        // service as one word.
        QVERIFY(service.writeProgram("my tools/args.exe", argumentsRecorder));
        QVERIFY(service.start());
        Client client(service.port());
        const QString path = quoted(service.programPath("my tools/args.exe"));
        client.send("start: " + path +
                    " -o \"out file.txt\" 'single quoted' a\\\"b\\\"c x\"y z\"w \"C:\\dir\\\\\" C:\\dir\\"
                    " $(touch x);| \"unbalanced rest");
        const Reply started = Reply::parse(client.nextReply());
        QCOMPARE(started.kind, QString("started"));
        QCOMPARE(started.name, QString("args"));
        // The finished line comes after the recorder has run, so its record can be read.
        QCOMPARE(Reply::parse(client.replyStartingWith("finished:")).processId, started.processId);
        // Windows quoting rules, traced. Double quotes group text and are removed, so x"y z"w
        // becomes "xy zw". A backslash before a quote escapes it, so a\"b\"c becomes a"b"c. In
        // "C:\dir\\" the two backslashes before the closing quote become one. Single quotes are
        // kept as text. Shell syntax passes as plain words split at blanks. An unbalanced quote
        // keeps its quote and takes the rest.
        const QStringList expected = {"-o",    "out file.txt",     "'single quoted'", "a\"b\"c",
                                      "xy zw", "C:\\dir\\",        "C:\\dir\\",       "$(touch",
                                      "x);|",  "\"unbalanced rest"};
        QCOMPARE(service.argumentsOf(started.processId), expected);
        QVERIFY(service.logText().contains(
            "[WebSocketHandler] Started (started:" + QString::number(started.processId) + ",0,args)"));
    }

    void finishedLineCarriesTheExitCode_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("code");
        QTest::newRow("0") << QByteArray("exit 0") << "0";
        QTest::newRow("3") << QByteArray("exit 3") << "3";
        QTest::newRow("255") << QByteArray("exit 255") << "255";
        // A process killed by signal 9 is reported as 128 + 9 = 137.
        QTest::newRow("killed by a signal") << QByteArray("kill -9 $$") << "137";
    }

    void finishedLineCarriesTheExitCode()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, code);
        Service service;
        QVERIFY(service.writeProgram("ends.exe", "#!/bin/sh\n" + script + "\n"));
        QVERIFY(service.start());
        Client client(service.port());
        client.send("start: " + quoted(service.programPath("ends.exe")));
        const Reply started = Reply::parse(client.nextReply());
        QCOMPARE(started.kind, QString("started"));

        // replyStartingWith skips other lines until the finished line arrives.
        const Reply finished = Reply::parse(client.replyStartingWith("finished:"));
        QCOMPARE(finished.processId, started.processId);
        QCOMPARE(finished.code, code);
        QCOMPARE(finished.name, QString("ends"));
        QVERIFY(service.logText().contains(
            QString("[ProcessMonitor] Finished (finished:%1,%2,ends)").arg(started.processId).arg(code)));
    }

    void finishedLinesGoToEveryConnectionOtherRepliesOnlyToTheAsker()
    {
        Service service;
        QVERIFY(service.start());
        Client asker(service.port());
        Client other(service.port());
        QVERIFY(asker.isConnected() && other.isConnected());

        asker.send("start: " + quoted(service.programPath("exit.exe")) + " 5");
        const Reply started = Reply::parse(asker.nextReply());
        QCOMPARE(started.kind, QString("started"));

        const QString expected = QString("finished:%1,5,exit").arg(started.processId);
        // The other connection asked for nothing, so its first line is the broadcast finished
        // line.
        QCOMPARE(other.nextReply(), expected);
        QCOMPARE(asker.replyStartingWith("finished:"), expected);

        other.send("nonsense");
        QCOMPARE(errorMessage(other.nextReply()), QString("parse command error"));
        asker.send(probe);
        QCOMPARE(errorMessage(asker.nextReply()), probeAnswer);
        // Error replies went only to the connection that sent the request.
        QVERIFY(!asker.hasPendingReply() && !other.hasPendingReply());
    }

    void stopEndsAWatchedProcessWithCodeZero()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        client.send("start: " + quoted(service.programPath("wait.exe")));
        const Reply started = Reply::parse(client.nextReply());
        QCOMPARE(started.kind, QString("started"));
        QVERIFY(isAlive(started.processId));

        client.send(QString("stop: %1").arg(started.processId));
        // The stop itself has no reply, so the probe's error comes first and the finished line
        // after it.
        client.send(probe);
        QCOMPARE(errorMessage(client.nextReply()), probeAnswer);
        // A stopped process is reported with code 0.
        QCOMPARE(client.replyStartingWith("finished:"), QString("finished:%1,0,wait").arg(started.processId));
        QVERIFY(!isAlive(started.processId));

        // Once finished, the id is no longer known.
        client.send(QString("stop: %1").arg(started.processId));
        QCOMPARE(errorMessage(client.nextReply()), QString("process does not exist"));
    }

    void sameCommandLineRunsOnceAtATime()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        Client other(service.port());
        const QString request = "start: " + quoted(service.programPath("wait.exe")) + " \"one\"";

        client.send(request);
        const Reply started = Reply::parse(client.nextReply());
        QCOMPARE(started.kind, QString("started"));
        // A second start of an identical command line is refused while the first runs, on this
        // connection and on any other.
        client.send(request);
        QCOMPARE(errorMessage(client.nextReply()), QString("process already running"));
        other.send(request);
        // The other connection waits for its error line past any other lines.
        QCOMPARE(errorMessage(other.replyStartingWith("error:")), QString("process already running"));
        // The quotes count: the same words unquoted are another command line.
        client.send("start: " + quoted(service.programPath("wait.exe")) + " one");
        const Reply second = Reply::parse(client.nextReply());
        QCOMPARE(second.kind, QString("started"));

        client.send(QString("stop: %1").arg(started.processId));
        QCOMPARE(client.replyStartingWith("finished:"), QString("finished:%1,0,wait").arg(started.processId));
        // Stopping frees the command line, so the same request starts again.
        client.send(request);
        QCOMPARE(Reply::parse(client.nextReply()).kind, QString("started"));
    }

    // A program that has ended frees its command line before the watcher's next
    // look (once a second): the same command line starts again at once, after
    // the finished line of the first run.
    void endedCommandLineStartsAgainAtOnce()
    {
        Service service;
        QVERIFY(service.writeProgram("ends.exe", "#!/bin/sh\nexit 0\n"));
        QVERIFY(service.start());
        Client client(service.port());
        const QString request = "start: " + quoted(service.programPath("ends.exe"));
        client.send(request);
        const Reply first = Reply::parse(client.nextReply());
        QCOMPARE(first.kind, QString("started"));
        // Gives the short program time to end before the second request.
        QTest::qWait(200);

        client.send(request);
        // The first run's finished line is sent before the reply to the second start.
        QCOMPARE(client.nextReply(), QString("finished:%1,0,ends").arg(first.processId));
        QCOMPARE(Reply::parse(client.nextReply()).kind, QString("started"));
    }

    // Connections that ask for the same command line at the same moment: one
    // start, however the requests interleave.
    void sameCommandLineFromManyConnectionsAtOnce()
    {
        Service service;
        QVERIFY(service.start());
        std::vector<std::unique_ptr<Client>> clients;
        // All eight requests are sent before any reply is read, so the service handles them as
        // they interleave.
        for (int i = 0; i < 8; ++i)
            clients.push_back(std::make_unique<Client>(service.port()));
        const QString request = "start: " + quoted(service.programPath("wait.exe")) + " \"race\"";
        for (const auto& client : clients)
            client->send(request);

        int started = 0;
        for (const auto& client : clients) {
            const QString reply = client->nextReply();
            if (Reply::parse(reply).kind == "started")
                ++started;
            else
                QCOMPARE(errorMessage(reply), QString("process already running"));
        }
        // Exactly one connection starts the program; all others get "process already running".
        QCOMPARE(started, 1);
    }

    void programWithoutExecutePermission()
    {
        Service service;
        // writeFile leaves the file without execute permission, so launching fails with errno 13.
        QVERIFY(writeFile(service.programPath("plain.exe"), "#!/bin/sh\n"));
        QVERIFY(service.start());
        Client client(service.port());
        client.send("start: " + quoted(service.programPath("plain.exe")));
        QCOMPARE(errorMessage(client.nextReply()),
                 "Cannot launch process: " + service.programPath("plain.exe") +
                     "; code: 13; msg:Permission denied");
        QVERIFY(service.logText().contains("[WebSocketHandler] Exception"));
        // A start that failed leaves nothing behind that would refuse the next.
        client.send("start: " + quoted(service.programPath("plain.exe")));
        // The failed start leaves no running entry behind, so the retry fails to launch again
        // instead of getting "process already running".
        QVERIFY(errorMessage(client.nextReply()).startsWith("Cannot launch process: "));
    }

    void nonTextFramesAreIgnored()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        // The binary frame holds a valid start request but gets no reply and starts nothing.
        client.sendBinary(QByteArray("start: \"" + service.programPath("exit.exe").toUtf8() + "\""));
        client.send(probe);
        QCOMPARE(errorMessage(client.nextReply()), probeAnswer);
        QVERIFY(service.logText().contains("\tE\t[WebSocketHandler] Received data is not a FRAME_TEXT"));
        QVERIFY(!service.logText().contains("Started (started:"));
    }

    void megabyteFrameGetsItsErrorLine_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::newRow("garbage") << ""
                                 << "parse command error";
        // A megabyte-long path outside the folder is still checked and refused.
        QTest::newRow("long path") << "start: /"
                                   << "process is not allowed";
    }

    void megabyteFrameGetsItsErrorLine()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        // The outgoing frame size is raised so that each request goes out as one frame.
        client.socket().setOutgoingFrameSize(4 * 1024 * 1024);
        client.send(prefix + QString(1024 * 1024 - prefix.size(), 'x'));
        // A longer wait for a reply to a megabyte frame.
        QCOMPARE(errorMessage(client.nextReply(30000)), message);
        client.send(probe);
        // The connection stays usable after the large frame.
        QCOMPARE(errorMessage(client.nextReply()), probeAnswer);
    }

    // Larger frames end their connection; the others are served on.
    void oversizedFrameEndsOnlyItsConnection()
    {
        Service service;
        QVERIFY(service.start());
        Client bystander(service.port());
        Client client(service.port());
        client.socket().setOutgoingFrameSize(4 * 1024 * 1024);
        QSignalSpy disconnected(&client.socket(), &QWebSocket::disconnected);
        // A 2 MiB frame is over the size the service accepts, so the service closes this
        // connection.
        client.send(QString(2 * 1024 * 1024, 'x'));
        QVERIFY(disconnected.wait(30000));
        QVERIFY(service.logText().contains("[WebSocketHandler] Connection error: "));

        // The other connection is still served.
        bystander.send(probe);
        QCOMPARE(errorMessage(bystander.nextReply()), probeAnswer);
    }

    void emptyTextFrameIsARequest()
    {
        Service service;
        QVERIFY(service.start());
        QTcpSocket raw;
        QVERIFY(openRawWebSocket(raw, service.port()));
        // 0x81 is a final text frame with an empty payload.
        raw.write(frame(0x81, QByteArray()));
        QVERIFY(raw.waitForReadyRead(10000));
        QByteArray reply = raw.readAll();
        QVERIFY2(reply.contains("parse command error"), reply.constData());
        QCOMPARE(reply.at(0), char(0x81));
        // The reply comes back as one text frame whose payload ends with a NUL byte.
        QVERIFY(reply.endsWith('\0'));
    }

    // A client may vanish at any point of a frame; the service serves the others.
    void clientVanishingMidFrame_data()
    {
        QTest::addColumn<QByteArray>("partialFrame");
        QTest::newRow("inside the header") << QByteArray("\x81", 1);
        // 0x8a sets the mask bit with a payload length of 10; only two of the four mask bytes
        // follow.
        QTest::newRow("inside the mask") << QByteArray("\x81\x8a\x11\x22", 4);
        // Nine bytes of a masked frame: the header, the mask and the first bytes of its payload.
        QTest::newRow("inside the payload") << frame(0x81, "start: /x").left(9);
    }

    void clientVanishingMidFrame()
    {
        QFETCH(QByteArray, partialFrame);
        Service service;
        QVERIFY(service.start());
        Client bystander(service.port());
        {
            QTcpSocket raw;
            QVERIFY(openRawWebSocket(raw, service.port()));
            raw.write(partialFrame);
            QVERIFY(raw.waitForBytesWritten(5000));
            // abort drops the connection without a WebSocket close.
            raw.abort();
        }
        // The vanished connection's handler ends: its close line is logged.
        QTRY_COMPARE_WITH_TIMEOUT(service.logText().count("[WebSocketHandler] WebSocket connection closed"),
                                  1, 10000);
        bystander.send(probe);
        QCOMPARE(errorMessage(bystander.nextReply()), probeAnswer);
    }

    void garbageInsteadOfHttpLeavesOthersServed()
    {
        Service service;
        QVERIFY(service.start());
        Client bystander(service.port());
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(raw.waitForConnected(5000));
        // Bytes that are no HTTP request, ended as a header block, so the service answers at once.
        raw.write(QByteArray(4096, '\x07') + "\r\n\r\n");
        QVERIFY(raw.waitForReadyRead(10000));
        // The service refuses the handshake with an HTTP 400 and goes on serving the bystander.
        QVERIFY(raw.readAll().startsWith("HTTP/1.1 400"));
        bystander.send(probe);
        QCOMPARE(errorMessage(bystander.nextReply()), probeAnswer);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestRunnerChannel)
#include "test_runnerchannel.moc"

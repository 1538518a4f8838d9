/*
 * Drives ServiceController, ServiceProcess and VpnProcess against FakeRunnerService on one free
 * port. The controller connects, sends "init: connection" first and hands each reply line on
 * through processOutput. Each ServiceProcess acts only on replies meant for it and moves between
 * StartRequested, Running and NotRunning. The tests cover how started, finished and error lines
 * are routed, frames too short to hold a line, and buffering while the service is down. They also
 * check that buffered sends replay in order after a reconnect, that a reconnect sends no second
 * init, that a disabled link sends nothing, and what stop and kill requests VpnProcess sends.
 */
#include "FakeRunnerService.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "ServiceController.h"
#include "ServiceProcess.h"
#include "VpnProcess.h"

#include <QSignalSpy>
#include <QtTest>

class TestServiceController : public QObject
{
    Q_OBJECT

private:
    int m_port = 0;

private slots:
    // Runs before every test function, so each test gets its own free port for its fake service
    // and controller.
    void init() { m_port = findFreePortRun(1, 47000); }

    void repliesReachOnlyTheNamedProcess()
    {
        FakeRunnerService service(m_port);
        QVERIFY(service.listening);
        // The first argument turns the link on; disabledLinkSendsNothing passes false and expects
        // no connection at all.
        ServiceController controller(true, nullptr, m_port);
        QSignalSpy connected(&controller, &ServiceController::connected);
        QVERIFY(connected.wait(5000));

        ServiceProcess openvpn(QStringLiteral("openvpn"));
        ServiceProcess killswitch(QStringLiteral("killswitch"));
        QSignalSpy openvpnFinished(&openvpn, &ServiceProcess::finished);
        QSignalSpy killswitchFinished(&killswitch, &ServiceProcess::finished);
        QSignalSpy output(&controller, &ServiceController::processOutput);

        // Starting leaves the process in StartRequested until a reply about it arrives.
        openvpn.start(QStringLiteral("start: \"openvpn.exe\""));
        QCOMPARE(openvpn.state(), int(ServiceProcess::StartRequested));
        // The last field names the process and the middle field becomes the exit code carried by
        // finished; killswitch shares the link but must ignore this line.
        service.reply(QStringLiteral("finished:88,3,openvpn"));
        QVERIFY(openvpnFinished.wait(5000));
        QCOMPARE(openvpnFinished.at(0).at(0).toInt(), 3);
        QCOMPARE(openvpn.state(), int(ServiceProcess::NotRunning));
        QCOMPARE(killswitchFinished.count(), 0);
        // processOutput carries the reply line exactly as the service sent it.
        QCOMPARE(output.at(0).at(0).toString(), QStringLiteral("finished:88,3,openvpn"));
    }

    void startedLines_data()
    {
        // A zero code means the process runs, and a nonzero code is reported through error with
        // that code and leaves it NotRunning. An error line refuses the start. A name that only
        // begins with "dns" is not a match, so the process stays in StartRequested. An errorCode
        // of -1 means no error signal is expected.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("startedCount");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<int>("state");
        QTest::newRow("started") << "started:10,0,dns" << 1 << -1 << int(ServiceProcess::Running);
        QTest::newRow("started with a code")
            << "started:10,5,dns" << 0 << 5 << int(ServiceProcess::NotRunning);
        // The refusal answers the start: nothing runs.
        QTest::newRow("error line") << "error:1700000000,process already running" << 0 << -1
                                    << int(ServiceProcess::NotRunning);
        QTest::newRow("other name") << "started:10,0,dnsx" << 0 << -1 << int(ServiceProcess::StartRequested);
    }

    void startedLines()
    {
        QFETCH(QString, line);
        QFETCH(int, startedCount);
        QFETCH(int, errorCode);
        QFETCH(int, state);

        FakeRunnerService service(m_port);
        ServiceController controller(true, nullptr, m_port);
        QVERIFY(QSignalSpy(&controller, &ServiceController::connected).wait(5000));
        ServiceProcess dns(QStringLiteral("dns"));
        QSignalSpy started(&dns, &ServiceProcess::started);
        QSignalSpy errors(&dns, &ServiceProcess::error);
        QSignalSpy output(&controller, &ServiceController::processOutput);

        // Each element is quoted on its own, so the program and "reset" go out as start:
        // "/app/dns.exe" "reset", as the wait below checks.
        dns.startProgram({QStringLiteral("/app/dns.exe"), QStringLiteral("reset")});
        // Waiting until the service holds the request keeps the reply from arriving before the
        // start it answers.
        QTRY_VERIFY_WITH_TIMEOUT(
            service.received.contains(QStringLiteral("start: \"/app/dns.exe\" \"reset\"")), 5000);
        service.reply(line);
        // Waiting on processOutput rather than on started ensures the line was handled before the
        // counts are read; the other-name row emits no process signal at all.
        QVERIFY(output.wait(5000));
        QCOMPARE(started.count(), startedCount);
        // When no error signal came, -1 stands in so the row's expected value can say so.
        QCOMPARE(errors.isEmpty() ? -1 : errors.at(0).at(0).toInt(), errorCode);
        QCOMPARE(dns.state(), state);
    }

    // Error lines name no process: the refusal goes to the request it answers,
    // counted in the order the requests went out.
    void refusedStartReachesOnlyItsRequest()
    {
        FakeRunnerService service(m_port);
        ServiceController controller(true, nullptr, m_port);
        QVERIFY(QSignalSpy(&controller, &ServiceController::connected).wait(5000));
        ServiceProcess dns(QStringLiteral("dns"));
        ServiceProcess killswitch(QStringLiteral("killswitch"));
        QSignalSpy dnsFailed(&dns, &ServiceProcess::failed);
        QSignalSpy killswitchFailed(&killswitch, &ServiceProcess::failed);

        dns.startProgram({QStringLiteral("/app/dns.exe"), QStringLiteral("reset")});
        // Sent straight through the controller, this request has no ServiceProcess waiting on it,
        // so the error reply below skips it and reaches killswitch.
        controller.send(QStringLiteral("start: <kill openvpn>")); // answered by nothing
        killswitch.startProgram(
            {QStringLiteral("/app/killswitch.exe"), QStringLiteral("disable"), QStringLiteral("all")});
        // Four lines: the init, the dns start, the raw kill request and the killswitch start.
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 4, 5000);
        // The started line settles the dns request, so the error that follows belongs to the next
        // waiting process, killswitch.
        service.reply(QStringLiteral("started:10,0,dns"));
        service.reply(QStringLiteral("error:1700000000,process already running"));

        QVERIFY(killswitchFailed.wait(5000));
        QCOMPARE(killswitchFailed.at(0).at(0).toString(), QStringLiteral("process already running"));
        QCOMPARE(killswitch.state(), int(ServiceProcess::NotRunning));
        QCOMPARE(dnsFailed.count(), 0);
        QCOMPARE(dns.state(), int(ServiceProcess::Running));
    }

    void shortAndOddFramesEmitNothing_data()
    {
        QTest::addColumn<QString>("frame");
        // Each row is a frame too short to carry a reply; none of them may produce a
        // processOutput.
        QTest::newRow("empty frame") << QString();
        QTest::newRow("zero byte only") << QString(QChar(0));
        QTest::newRow("one character") << QStringLiteral("x");
    }

    void shortAndOddFramesEmitNothing()
    {
        QFETCH(QString, frame);
        FakeRunnerService service(m_port);
        ServiceController controller(true, nullptr, m_port);
        QVERIFY(QSignalSpy(&controller, &ServiceController::connected).wait(5000));
        QSignalSpy output(&controller, &ServiceController::processOutput);

        // The marker line that follows the odd frame shows the link still reads correctly; any
        // output from the odd frame would land ahead of the marker.
        service.reply(frame, false);
        service.reply(QStringLiteral("finished:1,0,marker"));
        QVERIFY(output.wait(5000));
        QCOMPARE(output.count(), 1);
        QCOMPARE(output.at(0).at(0).toString(), QStringLiteral("finished:1,0,marker"));
    }

    void unreachableServiceBuffersAndReplaysInOrder()
    {
        LogCapture log;
        // Nothing listens on m_port yet, so the first connection attempt fails and the initial
        // status still gets reported.
        ServiceController controller(true, nullptr, m_port);
        QSignalSpy initialStatus(&controller, &ServiceController::initialConnectionStatusChanged);
        QVERIFY(initialStatus.wait(5000));

        controller.send(QStringLiteral("start: \"/app/killswitch.exe\" \"disable\" \"all\""));
        controller.send(QStringLiteral("start: \"/app/dns.exe\" \"user\""));
        // Each send while disconnected logs its own "data will be buffered" warning, so two sends
        // give two warnings.
        QCOMPARE(log.count(QtWarningMsg,
                           QRegularExpression("^ServiceController: Socket status: 'false', last error: "
                                              "'.*', data will be buffered: start: .+")),
                 2);

        // The check timer keeps trying; the service comes up later.
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QtWarningMsg, QStringLiteral("ServiceController: Reopen connection")), 5000);
        // Opening the service only after the reopen warning makes the buffered sends go through
        // the reconnect path rather than the first connection.
        FakeRunnerService service(m_port);
        // After the reconnect the service sees the init first and then both buffered starts in the
        // order they were sent.
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 3, 8000);
        QCOMPARE(service.received,
                 QStringList({QStringLiteral("init: connection"),
                              QStringLiteral("start: \"/app/killswitch.exe\" \"disable\" \"all\""),
                              QStringLiteral("start: \"/app/dns.exe\" \"user\"")}));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("ServiceController: Save data in buffer:start: "
                                                       "\"/app/killswitch.exe\" \"disable\" \"all\"")));
        // The "Sent" log line is expected to show the program's file name without its folder and
        // the arguments without quotes.
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("ServiceController: Sent: [start: killswitch.exe disable all")));
        // The initial status is reported once, even though the connection only opened later.
        QCOMPARE(initialStatus.count(), 1);
    }

    void lostConnectionReconnectsWithoutSecondInit()
    {
        FakeRunnerService service(m_port);
        ServiceController controller(true, nullptr, m_port);
        QSignalSpy connected(&controller, &ServiceController::connected);
        QSignalSpy disconnected(&controller, &ServiceController::disconnected);
        QSignalSpy initialStatus(&controller, &ServiceController::initialConnectionStatusChanged);
        QVERIFY(connected.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 1, 5000);

        // Closing the connection from the service side must make the controller emit disconnected
        // and report that it is not connected.
        service.dropClients();
        QVERIFY(disconnected.wait(5000));
        QVERIFY(!controller.isConnected());
        // A second connected signal shows the controller reconnected on its own, without any send
        // to prompt it.
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 8000);
        controller.send(QStringLiteral("stop: 42"));
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 2, 5000);
        // After the reconnect no second init goes out; only the new stop request follows the first
        // init.
        QCOMPARE(service.received,
                 QStringList({QStringLiteral("init: connection"), QStringLiteral("stop: 42")}));
        QCOMPARE(initialStatus.count(), 1);
    }

    void disabledLinkSendsNothing()
    {
        FakeRunnerService service(m_port);
        ServiceController controller(false, nullptr, m_port);
        ServiceProcess process(QStringLiteral("dns"));
        QSignalSpy connected(&controller, &ServiceController::connected);
        // With the link off, starting a process must neither connect nor send anything within the
        // half-second wait.
        process.start(QStringLiteral("start: \"dns.exe\""));
        QVERIFY(!connected.wait(500));
        QVERIFY(!service.hasClient());
        QVERIFY(service.received.isEmpty());
    }

    void vpnProcessRequests()
    {
        FakeRunnerService service(m_port);
        ServiceController controller(true, nullptr, m_port);
        QVERIFY(QSignalSpy(&controller, &ServiceController::connected).wait(5000));
        VpnProcess openvpn(QStringLiteral("openvpn"));
        QSignalSpy allKilled(&openvpn, &VpnProcess::allKilled);

        // stop sends "stop: <openvpn>" and kill sends "start: <kill openvpn>", as the comparison
        // below expects.
        openvpn.stop();
        openvpn.kill();
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 3, 5000);
        // mid(1) skips the init line that every connection sends first.
        QCOMPARE(service.received.mid(1),
                 QStringList({QStringLiteral("stop: <openvpn>"), QStringLiteral("start: <kill openvpn>")}));

        // Output is fed in directly: the finish of openvpn's own kill request fires allKilled, and
        // the finish of "<kill dns>" adds no second signal.
        openvpn.onProcessOutput(QStringLiteral("<kill openvpn>"),
                                QStringLiteral("finished:1,0,<kill openvpn>"));
        openvpn.onProcessOutput(QStringLiteral("<kill dns>"), QStringLiteral("finished:1,0,<kill dns>"));
        QCOMPARE(allKilled.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServiceController)
#include "test_servicecontroller.moc"

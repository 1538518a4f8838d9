/*
 * Runs ServiceController and ServiceProcess against the real runner service, started and stopped
 * through RunnerTest::Service, which launches test programs such as exit.exe. The first test
 * checks that started and finished replies reach only the process they name. The second test
 * starts with the service absent and checks that the start request is buffered while the link
 * keeps retrying. It then stops and restarts the service and expects the link to reconnect and
 * replay again. Across the whole run only one init message and one initial status are expected.
 */
#include "LogCapture.h"
#include "RunnerServiceFixture.h"
#include "ServiceController.h"
#include "ServiceProcess.h"

#include <QSignalSpy>
#include <QtTest>

// The client's service link against the real runner service program.
class TestServiceLinkRunner : public QObject
{
    Q_OBJECT

private slots:
    void startedThenFinishedForTheNamedProcessOnly()
    {
        RunnerTest::Service service;
        QVERIFY(service.start());
        // The port comes from the fixture before the service runs, so the controller can be built
        // while the service is still absent.
        ServiceController controller(true, nullptr, service.port());
        QVERIFY(QSignalSpy(&controller, &ServiceController::connected).wait(10000));

        ServiceProcess exitProcess(QStringLiteral("exit"));
        ServiceProcess otherProcess(QStringLiteral("wait"));
        QSignalSpy started(&exitProcess, &ServiceProcess::started);
        QSignalSpy finished(&exitProcess, &ServiceProcess::finished);
        QSignalSpy otherFinished(&otherProcess, &ServiceProcess::finished);

        // exit.exe is given 3, and the finished signal is expected to carry 3 as the exit code.
        exitProcess.startProgram({service.programPath(QStringLiteral("exit.exe")), QStringLiteral("3")});
        QVERIFY(started.wait(10000));
        QCOMPARE(exitProcess.state(), int(ServiceProcess::Running));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toInt(), 3);
        QCOMPARE(exitProcess.state(), int(ServiceProcess::NotRunning));
        // The "wait" process shares the link but must see no finished signal meant for "exit".
        QCOMPARE(otherFinished.count(), 0);
    }

    void serviceAbsentAtStartThenRestarted()
    {
        LogCapture log;
        RunnerTest::Service service;
        ServiceController controller(true, nullptr, service.port());
        QSignalSpy initialStatus(&controller, &ServiceController::initialConnectionStatusChanged);
        QSignalSpy connected(&controller, &ServiceController::connected);
        QSignalSpy disconnected(&controller, &ServiceController::disconnected);
        ServiceProcess exitProcess(QStringLiteral("exit"));
        QSignalSpy finished(&exitProcess, &ServiceProcess::finished);

        // The initial status arrives while the service is still down, so the start below can only
        // be buffered.
        QVERIFY(initialStatus.wait(10000));
        exitProcess.startProgram({service.programPath(QStringLiteral("exit.exe")), QStringLiteral("4")});
        QVERIFY(log.count(QtWarningMsg, QRegularExpression("data will be buffered: start: ")) > 0);
        // Two reopen warnings show the link retried more than once before the service appears.
        QTRY_VERIFY_WITH_TIMEOUT(
            log.count(QtWarningMsg, QStringLiteral("ServiceController: Reopen connection")) >= 2, 10000);

        // The service comes up: the buffered start is replayed and runs.
        QVERIFY(service.start());
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.at(0).at(0).toInt(), 4);
        // Only one connected signal: the connection opened once, after the retries.
        QCOMPARE(connected.count(), 1);

        // It goes away and comes back: the link reconnects and replays again.
        QCOMPARE(service.stop(), 0);
        // The controller must notice that the service went away before the next start, so that
        // start is buffered too.
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
        exitProcess.startProgram({service.programPath(QStringLiteral("exit.exe")), QStringLiteral("5")});
        QVERIFY(service.start());
        // qWaitFor is used because finished already holds one entry; it waits until the second one
        // arrives.
        QVERIFY(QTest::qWaitFor([&] { return finished.count() == 2; }, 15000));
        QCOMPARE(finished.at(1).at(0).toInt(), 5);
        QCOMPARE(initialStatus.count(), 1);
        // The init line was sent only once, even across the reconnect.
        QCOMPARE(log.count(QtInfoMsg, QStringLiteral("ServiceController: Sent: [init: connection")), 1);
    }
};

QTEST_GUILESS_MAIN(TestServiceLinkRunner)
#include "test_servicelink_runner.moc"

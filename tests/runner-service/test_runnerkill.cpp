// The requests that end every openvpn of the machine through taskkill. This test
// ends processes by executable name, so it must not run beside tests that run
// openvpn themselves.

#include "RunnerServiceFixture.h"

using namespace RunnerTest;

namespace {

// Children of a process that ended and were never collected.
int uncollectedChildren(qint64 parentId)
{
    int count = 0;
    QDirIterator processes("/proc", {"[0-9]*"}, QDir::Dirs);
    while (processes.hasNext()) {
        const QByteArray stat = readFile(processes.next() + "/stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == parentId)
            ++count;
    }
    return count;
}

} // namespace

class TestRunnerKill : public QObject
{
    Q_OBJECT

private slots:
    void killRequestsEndEveryOpenVpn_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("init") << "init: connection" << "[WebSocketHandler] Handler for init stage";
        QTest::newRow("kill") << "start: <kill openvpn>"
                              << "[WebSocketHandler] Special request to terminate openvpn (if still he is running "
                                 "still)";
    }

    void killRequestsEndEveryOpenVpn()
    {
        QFETCH(QString, request);
        QFETCH(QString, logLine);
        Service service;
        QVERIFY(service.host().installStandIns());
        QVERIFY(QFile::copy("/bin/sleep", service.programPath("openvpn.exe")));
        QVERIFY(QFile::copy("/bin/sleep", service.programPath("openvpn-other.exe")));
        QVERIFY(service.start());

        QProcess first, second, bystander;
        first.start(service.programPath("openvpn.exe"), {"600"});
        second.start(service.programPath("openvpn.exe"), {"600"});
        bystander.start(service.programPath("openvpn-other.exe"), {"600"});
        QVERIFY(first.waitForStarted() && second.waitForStarted() && bystander.waitForStarted());

        Client client(service.port());
        client.send(request);
        QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning && second.state() == QProcess::NotRunning,
                                 10000);
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        QCOMPARE(bystander.state(), QProcess::Running);

        // The request has no reply of its own.
        client.send("stop: 4000001");
        QCOMPARE(errorMessage(client.nextReply()), QString("process does not exist"));
        QVERIFY(service.logText().contains(logLine));
        // taskkill is not watched, yet collected once it ended: no finished line, no leftover.
        QTRY_COMPARE_WITH_TIMEOUT(uncollectedChildren(service.processId()), 0, 10000);
        QVERIFY(!service.logText().contains("Finished (finished:"));

        bystander.kill();
        bystander.waitForFinished();
    }

    void missingTaskkillIsLogged()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        client.send("init: connection");
        client.send("stop: 4000001");
        QCOMPARE(errorMessage(client.nextReply()), QString("process does not exist"));
        QVERIFY(service.logText().contains("\tE\t[WebSocketHandler] Cannot end openvpn: Cannot launch process: "
                                           "taskkill; code: 2; msg:No such file or directory"));
    }
};

QTEST_GUILESS_MAIN(TestRunnerKill)
#include "test_runnerkill.moc"

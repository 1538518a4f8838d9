// The requests that end openvpn: they reach the openvpn processes this service
// started, by the ids it recorded, and never another openvpn of the machine.

#include "RunnerServiceFixture.h"

using namespace RunnerTest;

class TestRunnerKill : public QObject
{
    Q_OBJECT

private slots:
    void killRequestsEndOnlyTheServicesOpenVpn_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("init") << "init: connection"
                              << "[WebSocketHandler] Handler for init stage";
        QTest::newRow("kill")
            << "start: <kill openvpn>"
            << "[WebSocketHandler] Special request to terminate openvpn (if still he is running "
               "still)";
    }

    void killRequestsEndOnlyTheServicesOpenVpn()
    {
        QFETCH(QString, request);
        QFETCH(QString, logLine);
        Service service;
        // A program named openvpn.exe, run by the launcher and by someone else.
        const QString openVpn = service.host().root() + "/bin/openvpn.exe";
        QVERIFY(QDir().mkpath(QFileInfo(openVpn).path()));
        // The service's openvpn and the bystander both run /bin/sleep copied under the name
        // openvpn.exe, so a kill by program name would end the bystander as well and make the
        // final check fail.
        QVERIFY(QFile::copy("/bin/sleep", openVpn));
        const QString launcher = "openvpn/x86_64/bin/openvpn.exe";
        QVERIFY(QDir().mkpath(QFileInfo(service.programPath(launcher)).path()));
        // The launcher execs the copy for 600 seconds, so the process the service started becomes
        // the sleeping openvpn.exe and does not end by itself before the kill request.
        QVERIFY(service.writeProgram(launcher, "#!/bin/sh\nexec \"" + openVpn.toUtf8() + "\" 600\n"));
        const QString config = service.host().root() + "/client.ovpn";
        QVERIFY(writeFile(config, "client\n"));
        QVERIFY(service.start());

        QProcess bystander;
        // Started by the test and not by the service, so it is an openvpn the service has no
        // record of.
        bystander.start(openVpn, {"600"});
        QVERIFY(bystander.waitForStarted());

        Client starter(service.port());
        QStringList words =
            QStringList{service.programPath(launcher)} +
            openVpnArguments(config, service.host().sharedDataFolder() + "/openrunner-service.log");
        // Each word is quoted, as the client sends it.
        for (QString& word : words)
            word = quoted(word);
        starter.send("start: " + words.join(' '));
        const Reply started = Reply::parse(starter.nextAnswer());
        QCOMPARE(started.kind, QString("started"));

        // The client's next run, on a connection of its own.
        Client client(service.port());
        // The request comes on a connection other than the one that started openvpn.
        client.send(request);
        // The starter's process must be reported finished, with code 0 and name openvpn, after the
        // request.
        QCOMPARE(client.finishedLineOf(started.processId),
                 QString("finished:%1,0,openvpn").arg(started.processId));
        QVERIFY(service.logText().contains(logLine));
        // One process ended: the service's openvpn, and not the bystander.
        QVERIFY(service.logText().contains("[WebSocketHandler] Ended openvpn processes: 1"));
        QCOMPARE(bystander.state(), QProcess::Running);

        // The bystander would otherwise sleep for 600 seconds after the test.
        bystander.kill();
        bystander.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestRunnerKill)
#include "test_runnerkill.moc"

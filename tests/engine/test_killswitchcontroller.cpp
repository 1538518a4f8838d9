/*
 * Tests KillSwitchController against a fake runner service on a free local port, checking the
 * exact command lines the service receives and how the controller reacts to the replies fed back.
 * init sends user-scope settings to a temporary folder, starts the fake service, and waits until
 * ServiceController has connected before creating StatusSettings. cleanup tears these down in the
 * reverse order. Each test then builds its own controller on the stack and drives activate,
 * disable, disableIfEnabled or checkStatus. Replies shaped "finished:<id>,<code>,killswitch" or
 * "error:..." decide what killSwitchFinished reports.
 */
#include "FakeRunnerService.h"
#include "FreePorts.h"
#include "KillSwitchController.h"
#include "LogCapture.h"
#include "ServiceController.h"
#include "StatusSettings.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Upper bound in milliseconds for every wait on a signal or an incoming command in these tests.
const int WaitMs = 5000;

QString enableLine(const QString& server, const QString& local)
{
    return QStringLiteral("start: \"%1\" \"enable\" \"all\" \"%2\" \"%3\"")
        .arg(KillSwitchController::toolPath(), server, local);
}

QString disableLine()
{
    // The disable command carries only three arguments after the path: no server and no local
    // flag.
    return QStringLiteral("start: \"%1\" \"disable\" \"all\"").arg(KillSwitchController::toolPath());
}

} // namespace

// The kill switch tool's command lines as the runner service receives them.
class TestKillSwitchController : public QObject
{
    Q_OBJECT

private:
    // Declared first so that cleanup can drop it last, after everything that wrote settings into
    // it.
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<FakeRunnerService> m_service;
    std::unique_ptr<ServiceController> m_controller;
    std::unique_ptr<StatusSettings> m_status;

    // The commands after the link's own "init: connection".
    QStringList commands() const { return m_service->received.mid(1); }

private slots:
    void init()
    {
        m_configFolder = std::make_unique<QTemporaryDir>();
        // Must run before StatusSettings is constructed so that its settings land in this test's
        // temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder->path());
        const int port = findFreePortRun(1, 47400);
        m_service = std::make_unique<FakeRunnerService>(port);
        QVERIFY(m_service->listening);
        // The test waits for connected so that the link's opening message is already in received,
        // which commands() then skips.
        m_controller = std::make_unique<ServiceController>(true, nullptr, port);
        QVERIFY(QSignalSpy(m_controller.get(), &ServiceController::connected).wait(WaitMs));
        m_status = std::make_unique<StatusSettings>();
    }

    void cleanup()
    {
        // Resets in the reverse order of init, so the status settings and the controller go before
        // the service they talk to.
        m_status.reset();
        m_controller.reset();
        m_service.reset();
        m_configFolder.reset();
    }

    void toolPathIsInTheApplicationFolder()
    {
        QCOMPARE(KillSwitchController::toolPath(),
                 QCoreApplication::applicationDirPath() + "/killswitch.exe");
    }

    void activateAndDisable_data()
    {
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<QString>("lastArgument");
        // Allowing local devices turns the tool's last argument into "local".
        QTest::newRow("local devices allowed") << true << "local";
        // The tool gets four arguments either way: the last one empty.
        QTest::newRow("local devices blocked") << false << "";
    }

    void activateAndDisable()
    {
        QFETCH(bool, allowLocal);
        QFETCH(QString, lastArgument);
        LogCapture log;
        KillSwitchController killSwitch(m_status.get());
        QSignalSpy finished(&killSwitch, &KillSwitchController::killSwitchFinished);

        killSwitch.activate(QStringLiteral("10.8.0.6"), QStringLiteral("10.0.0.1"), allowLocal);
        QVERIFY(killSwitch.isEnabled());
        QVERIFY(m_service->waitForCommand(enableLine(QStringLiteral("10.0.0.1"), lastArgument)));
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("KillSwitchController: Activate protection, VPN internal IP "
                                            "'10.8.0.6', VPN public IP: '10.0.0.1', allow local devices: "
                                            "'%1'")
                                 .arg(allowLocal ? "true" : "false")));
        // A "started" reply followed by "finished" with exit code 0 must make killSwitchFinished
        // report true.
        m_service->reply(QStringLiteral("started:11,0,killswitch"));
        m_service->reply(QStringLiteral("finished:11,0,killswitch"));
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(finished.last().at(0).toBool(), true);

        // Sets the stored flag so the test can check that disableIfEnabled clears it as well as
        // sending the disable command.
        m_status->setKillswitchActivated(true);
        killSwitch.disableIfEnabled();
        QVERIFY(!killSwitch.isEnabled());
        QVERIFY(!m_status->killswitchActivated());
        QVERIFY(m_service->waitForCommand(disableLine()));
        // Exactly two commands reach the service, enable and then disable, with nothing repeated.
        QCOMPARE(commands().size(), 2);
    }

    // A later request never overtakes an earlier one: the runs apply in order.
    void runsWaitForTheRunBeforeThem()
    {
        KillSwitchController killSwitch(m_status.get());
        QSignalSpy finished(&killSwitch, &KillSwitchController::killSwitchFinished);
        // Three requests are queued at once; only the first may reach the service until its
        // "finished" reply arrives.
        killSwitch.activate(QString(), QStringLiteral("10.0.0.1"), false);
        killSwitch.disable();
        killSwitch.activate(QString(), QStringLiteral("10.0.0.2"), true);
        QVERIFY(m_service->waitForCommand(enableLine(QStringLiteral("10.0.0.1"), QString())));
        // Leaves time for a queued request to leak out early; the count must still be one.
        QTest::qWait(200);
        QCOMPARE(commands().size(), 1);
        QVERIFY(!killSwitch.isSettled());

        // A "finished" reply with no earlier "started" still completes the run and releases the
        // next one.
        m_service->reply(QStringLiteral("finished:11,0,killswitch"));
        QVERIFY(m_service->waitForCommand(disableLine()));
        m_service->reply(QStringLiteral("finished:12,0,killswitch"));
        QVERIFY(m_service->waitForCommand(enableLine(QStringLiteral("10.0.0.2"), QStringLiteral("local"))));
        m_service->reply(QStringLiteral("finished:13,0,killswitch"));
        // One killSwitchFinished per run, three in all, and only then is the controller settled.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, WaitMs);
        QVERIFY(killSwitch.isSettled());
    }

    void failedRunsReportFailure_data()
    {
        QTest::addColumn<QString>("answer");
        // Two failure shapes: the tool exits with code 1, or the service answers with an error
        // line instead.
        QTest::newRow("tool ends with an error") << "finished:11,1,killswitch";
        QTest::newRow("service refuses the start") << "error:1700000000,process already running";
    }

    void failedRunsReportFailure()
    {
        QFETCH(QString, answer);
        KillSwitchController killSwitch(m_status.get());
        QSignalSpy finished(&killSwitch, &KillSwitchController::killSwitchFinished);
        killSwitch.disable();
        QVERIFY(m_service->waitForCommand(disableLine()));
        m_service->reply(answer);
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(finished.last().at(0).toBool(), false);
        QVERIFY(killSwitch.isSettled());
    }

    void checkStatus_data()
    {
        QTest::addColumn<bool>("activatedOnDisk");
        // The stored flag stands for a block that a previous process left active.
        QTest::newRow("block left by an earlier run") << true;
        QTest::newRow("nothing left") << false;
    }

    void checkStatus()
    {
        QFETCH(bool, activatedOnDisk);
        m_status->setKillswitchActivated(activatedOnDisk);
        LogCapture log;
        KillSwitchController killSwitch(m_status.get());
        // Only this run's own enable counts: nothing to disable yet.
        killSwitch.disableIfEnabled();
        // With the flag set, checkStatus warns, clears the flag and sends a disable; with it
        // clear, it does nothing.
        killSwitch.checkStatus();
        QCOMPARE(log.contains(QtWarningMsg,
                              QStringLiteral("KillSwitchController: Detected wrong killswitch status")),
                 activatedOnDisk);
        QVERIFY(!m_status->killswitchActivated());
        // A fresh StatusSettings reads the stored value, which shows the cleared flag was written
        // back and not only cached.
        QVERIFY(!StatusSettings().killswitchActivated());
        if (activatedOnDisk)
            QVERIFY(m_service->waitForCommand(disableLine()));
        else
            QTest::qWait(300);
        QCOMPARE(commands(), activatedOnDisk ? QStringList{disableLine()} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestKillSwitchController)
#include "test_killswitchcontroller.moc"

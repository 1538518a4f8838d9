/*
 * Tests NetworkRestorer, which checks five kinds of leftover network state in turn and undoes what
 * it finds by sending commands through a ServiceController to a FakeRunnerService on a local port.
 * A shared MachineState plays the machine: StandInInspection reads it for the restorer's queries,
 * and answer() changes it in reply to each command, returning started and finished lines for tool
 * runs. The service and controller live for the whole case, while init gives each test a fresh
 * MachineState and an empty command log. QSettings user scope is redirected into a temporary
 * folder, so settings written during the tests stay there.
 */
#include "FakeRunnerService.h"
#include "FreePorts.h"
#include "KillSwitchController.h"
#include "NetworkInspection.h"
#include "NetworkRestorer.h"
#include "ServiceController.h"
#include "StatusSettings.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Outcome = RestoreReport::Outcome;

// Milliseconds allowed for the controller to connect and for a restore run to finish.
const int WaitMs = 15000;

// What the machine holds, as a test sets it; the stand-in service changes it
// the way the real programs would.
struct MachineState
{
    bool openVpn = false;
    // When false, a kill request leaves openVpn set, as for an openvpn the service did not start.
    bool openVpnEndsWhenKilled = true;
    bool tunnelService = false;
    // Reported by the inspection only while each file still exists.
    QStringList tunnelConfigurations;
    bool dnsSwitched = false;
    bool proxyRuns = false;
    bool blockUp = false;
    // Exit codes of the tool runs; -1 for the service's refusal of the start.
    int statusExitCode = 0;
    int disableExitCode = 0;
    int dnsExitCode = 0;
    int wireGuardExitCode = 0;
};

class StandInInspection : public NetworkInspection
{
public:
    explicit StandInInspection(std::shared_ptr<MachineState> state) : m_state(std::move(state)) {}

    bool openVpnRuns() const override { return m_state->openVpn; }
    bool tunnelServiceRuns() const override { return m_state->tunnelService; }
    // Filters out configurations whose file has gone, so removing the file changes what the
    // restorer finds on its next query.
    QStringList tunnelConfigurations() const override
    {
        QStringList present;
        for (const QString& path : m_state->tunnelConfigurations) {
            if (QFile::exists(path))
                present << path;
        }
        return present;
    }
    bool dnsProxyRuns() const override { return m_state->proxyRuns; }
    bool dnsSwitchedToVpn() const override { return m_state->dnsSwitched; }

private:
    std::shared_ptr<MachineState> m_state;
};

// Builds the reply for one tool run: a started line, then a finished line carrying the exit code
// and program name. For example, ("dns", 255) gives "started:4242,0,dns" and
// "finished:4242,255,dns". A negative code gives only the refusal line.
QStringList toolRun(const QString& name, int exitCode)
{
    if (exitCode < 0)
        return {QStringLiteral("error:1700000000,process is not allowed")};
    return {QStringLiteral("started:4242,0,%1").arg(name),
            QStringLiteral("finished:4242,%1,%2").arg(exitCode).arg(name)};
}

// Outcomes turned into ints so they compare directly with the QList<int> data column.
QList<int> outcomes(const RestoreReport& report)
{
    QList<int> result;
    for (const RestoreReport::Step& step : report.steps())
        result << int(step.outcome);
    return result;
}

} // namespace

// Registered so a whole MachineState can be passed as a QTest data column.
Q_DECLARE_METATYPE(MachineState)

// The restorer against a stand-in runner service and a machine a test describes:
// each step found, not found or failing, stale client flags, a second press, a busy client.
class TestNetworkRestorer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<FakeRunnerService> m_service;
    std::unique_ptr<ServiceController> m_controller;
    std::shared_ptr<MachineState> m_machine;
    // Answers held back while set.
    bool m_holdAnswers = false;

    // Called for each command the fake service receives. It matches on fragments of the command
    // line, changes the machine as the real tool would and returns the lines to send back.
    // Commands it does not know get no reply.
    QStringList answer(const QString& command)
    {
        MachineState& machine = *m_machine;
        // Returns nothing so a run waits; secondPressWhileRunningIsIgnored then sends the replies
        // by hand.
        if (m_holdAnswers)
            return {};
        if (command == QLatin1String("start: <kill openvpn>")) {
            if (machine.openVpnEndsWhenKilled)
                machine.openVpn = false;
            return {};
        }
        if (command.contains(QLatin1String("\"status\" \"all\"")))
            return toolRun(QStringLiteral("killswitch"), machine.blockUp ? machine.statusExitCode : 3);
        if (command.contains(QLatin1String("\"enable\" \"all\""))) {
            machine.blockUp = true;
            return toolRun(QStringLiteral("killswitch"), 0);
        }
        if (command.contains(QLatin1String("\"disable\" \"all\""))) {
            // The block stays up only when the disable run fails.
            machine.blockUp = machine.blockUp && machine.disableExitCode != 0;
            return toolRun(QStringLiteral("killswitch"), machine.disableExitCode);
        }
        if (command.contains(QLatin1String("\"reset\""))) {
            // A single reset clears both the DNS switch and the proxy, and only when it exits with
            // 0.
            if (machine.dnsExitCode == 0)
                machine.dnsSwitched = machine.proxyRuns = false;
            return toolRun(QStringLiteral("dns"), machine.dnsExitCode);
        }
        if (command.contains(QLatin1String("\"--remove\""))) {
            // The tunnel service stays when its removal fails.
            machine.tunnelService = machine.tunnelService && machine.wireGuardExitCode != 0;
            return toolRun(QStringLiteral("wgkeeper"), machine.wireGuardExitCode);
        }
        // "init: connection" and the like get no answer.
        return {};
    }

    std::unique_ptr<NetworkRestorer> makeRestorer()
    {
        return std::make_unique<NetworkRestorer>(std::make_unique<StandInInspection>(m_machine));
    }

    // The size check covers a run that already emitted finished inside start(), before wait could
    // catch it.
    bool runToEnd(NetworkRestorer& restorer)
    {
        QSignalSpy finished(&restorer, &NetworkRestorer::finished);
        return restorer.start() && (finished.size() == 1 || finished.wait(WaitMs));
    }

    // Returns an empty path when the file cannot be written, so the caller's isEmpty check catches
    // the failure.
    QString writeConfiguration(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[Interface]\n") > 0 ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        const int port = findFreePortRun(1, 47600);
        m_service = std::make_unique<FakeRunnerService>(port);
        // answer() reads m_machine on every call, so it follows the new state init makes for each
        // test.
        m_service->answer = [this](const QString& command) { return answer(command); };
        m_controller = std::make_unique<ServiceController>(true, nullptr, port);
        QVERIFY(m_service->listening);
        // Tests must not send commands before the controller has connected, so the case waits for
        // that here.
        QVERIFY(QSignalSpy(m_controller.get(), &ServiceController::connected).wait(WaitMs));
    }

    void init()
    {
        m_machine = std::make_shared<MachineState>();
        // Cleared so the command counts below see only this test's commands.
        m_service->received.clear();
        m_holdAnswers = false;
    }

    void cleanupTestCase()
    {
        m_controller.reset();
        m_service.reset();
    }

    void stepsFollowWhatTheSystemHolds_data()
    {
        QTest::addColumn<MachineState>("machine");
        // inOrder is the value finished is expected to carry.
        QTest::addColumn<QList<int>>("expected"); // OpenVPN, WireGuard, DNS servers, DNS proxy, kill switch
        QTest::addColumn<bool>("inOrder");
        const int nothing = int(Outcome::NothingToDo);
        const int changed = int(Outcome::Changed);
        const int failed = int(Outcome::Failed);

        MachineState clean;
        QTest::newRow("nothing left")
            << clean << QList<int>{nothing, nothing, nothing, nothing, nothing} << true;

        MachineState crashed;
        // Each found step is undone. The tunnel step finds nothing, since there is neither a
        // tunnel service nor a configuration.
        crashed.openVpn = crashed.dnsSwitched = crashed.proxyRuns = crashed.blockUp = true;
        QTest::newRow("left by a killed client")
            << crashed << QList<int>{changed, nothing, changed, changed, changed} << true;

        MachineState blockOnly;
        blockOnly.blockUp = true;
        QTest::newRow("only the block")
            << blockOnly << QList<int>{nothing, nothing, nothing, nothing, changed} << true;

        MachineState proxyOnly;
        proxyOnly.proxyRuns = true;
        QTest::newRow("only the proxy")
            << proxyOnly << QList<int>{nothing, nothing, nothing, changed, nothing} << true;

        // The single failing reset fails both DNS steps, and a disable exiting with 1 leaves the
        // block up.
        MachineState helperFails = crashed;
        helperFails.dnsExitCode = 255;
        helperFails.disableExitCode = 1;
        QTest::newRow("the tools fail")
            << helperFails << QList<int>{changed, nothing, failed, failed, failed} << false;

        MachineState cannotTell;
        cannotTell.blockUp = true;
        // The status run itself fails, so the restorer cannot tell whether a block is up and never
        // sends disable.
        cannotTell.statusExitCode = 1;
        QTest::newRow("the block cannot be asked about")
            << cannotTell << QList<int>{nothing, nothing, nothing, nothing, failed} << false;

        // The refusal line takes the place of a finished line and also ends as failed.
        MachineState refused;
        refused.blockUp = true;
        refused.statusExitCode = -1;
        QTest::newRow("the service refuses the tool")
            << refused << QList<int>{nothing, nothing, nothing, nothing, failed} << false;

        MachineState dnsStays;
        dnsStays.dnsSwitched = true;
        dnsStays.dnsExitCode = 0;
        QTest::newRow("dns switched")
            << dnsStays << QList<int>{nothing, nothing, changed, nothing, nothing} << true;
    }

    void stepsFollowWhatTheSystemHolds()
    {
        QFETCH(MachineState, machine);
        QFETCH(QList<int>, expected);
        QFETCH(bool, inOrder);
        *m_machine = machine;
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        QSignalSpy finished(restorer.get(), &NetworkRestorer::finished);

        QVERIFY(runToEnd(*restorer));
        QCOMPARE(outcomes(restorer->report()), expected);
        QCOMPARE(finished.first().first().toBool(), inOrder);
        QCOMPARE(restorer->isRunning(), false);
        // Only what was found is undone.
        QCOMPARE(m_service->received.filter(QStringLiteral("\"disable\"")).size(),
                 int(machine.blockUp && machine.statusExitCode == 0));
        // One reset serves both DNS steps, so it is sent once when either is found.
        QCOMPARE(m_service->received.filter(QStringLiteral("\"reset\"")).size(),
                 int(machine.dnsSwitched || machine.proxyRuns));
        QCOMPARE(m_service->received.contains(QStringLiteral("start: <kill openvpn>")), machine.openVpn);
        // One line per step, and no trailing newline.
        QVERIFY(restorer->reportText().split('\n').size() == 5);
    }

    // An openvpn the service did not start survives its kill request and stays.
    void foreignOpenVpnIsLeftAlone()
    {
        m_machine->openVpn = true;
        m_machine->openVpnEndsWhenKilled = false;
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        QVERIFY(runToEnd(*restorer));
        // The kill request does not end it, so the first step reports LeftAlone, and the machine
        // still counts as in order.
        QCOMPARE(restorer->report().steps().first().outcome, Outcome::LeftAlone);
        QVERIFY(restorer->isInOrder());
    }

    void leftoverTunnel_data()
    {
        QTest::addColumn<bool>("serviceRuns");
        QTest::addColumn<bool>("withConfiguration");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("expected");
        QTest::newRow("service and configuration") << true << true << 0 << int(Outcome::Changed);
        QTest::newRow("configuration only") << false << true << 0 << int(Outcome::Changed);
        // A running service whose configuration is gone is not sent --remove, and the step fails.
        QTest::newRow("service without configuration") << true << false << 0 << int(Outcome::Failed);
        QTest::newRow("removal fails") << true << true << 1 << int(Outcome::Failed);
    }

    void leftoverTunnel()
    {
        QFETCH(bool, serviceRuns);
        QFETCH(bool, withConfiguration);
        QFETCH(int, exitCode);
        QFETCH(int, expected);
        const QString configuration = writeConfiguration(QStringLiteral("wg-orvanevpn.conf"));
        QVERIFY(!configuration.isEmpty());
        // Removed before the restorer exists, so the inspection never lists it.
        if (!withConfiguration)
            QFile::remove(configuration);
        m_machine->tunnelService = serviceRuns;
        m_machine->tunnelConfigurations = QStringList{configuration};
        m_machine->wireGuardExitCode = exitCode;
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();

        QVERIFY(runToEnd(*restorer));
        QCOMPARE(int(restorer->report().steps().at(1).outcome), expected);
        QCOMPARE(m_service->received.filter(QStringLiteral("\"--remove\"")).size(),
                 int(serviceRuns && withConfiguration));
        // The file holds the tunnel's private key: it goes once the tunnel is gone.
        QCOMPARE(QFile::exists(configuration), withConfiguration && expected == int(Outcome::Failed));
        // Removed so the next row starts without the file.
        QFile::remove(configuration);
    }

    // Flags left by a crash that the machine does not bear out are cleared, and
    // a block the flags do not know of is lifted all the same.
    void staleFlagsFollowTheMachine()
    {
        // The flags claim a block and a DNS switch, but the machine is clean.
        StatusSettings status;
        status.setKillswitchActivated(true);
        status.setDnsActivated(true);
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        restorer->setStatusSettings(&status);
        QVERIFY(runToEnd(*restorer));
        QVERIFY(!restorer->report().foundAnything());
        QVERIFY(!status.killswitchActivated());
        QVERIFY(!status.dnsActivated());

        // The same restorer runs a second time. A block is lifted even though the flags, now
        // cleared, do not mention it.
        m_machine->blockUp = true;
        QVERIFY(runToEnd(*restorer));
        QCOMPARE(restorer->report().steps().last().outcome, Outcome::Changed);
        QVERIFY(!m_machine->blockUp);
    }

    void killSwitchLearnsTheBlockIsGone_data()
    {
        QTest::addColumn<bool>("goneBefore");
        QTest::addColumn<int>("disableExitCode");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("lifted") << false << 0 << false;
        QTest::newRow("found gone") << true << 0 << false;
        QTest::newRow("cannot be lifted") << false << 1 << true;
    }

    // The client's kill switch put the block up; once the restorer has lifted it
    // (or found it gone) the kill switch no longer counts it as in force.
    void killSwitchLearnsTheBlockIsGone()
    {
        QFETCH(bool, goneBefore);
        QFETCH(int, disableExitCode);
        QFETCH(bool, enabledAfter);
        StatusSettings status;
        KillSwitchController killSwitch(&status);
        // The fake's reply to enable raises blockUp, so the machine holds the controller's block.
        killSwitch.activate(QString(), QStringLiteral("10.77.0.1"), false);
        QTRY_VERIFY_WITH_TIMEOUT(killSwitch.isSettled(), WaitMs);
        QVERIFY(m_machine->blockUp);
        // For "found gone" the block disappears behind the controller's back before the restorer
        // looks.
        m_machine->blockUp = !goneBefore;
        m_machine->disableExitCode = disableExitCode;
        QSignalSpy state(&killSwitch, &KillSwitchController::stateChanged);
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        restorer->setKillSwitchController(&killSwitch);

        QVERIFY(runToEnd(*restorer));
        QCOMPARE(killSwitch.isEnabled(), enabledAfter);
        // One stateChanged when the controller learns the block is gone; none when it stays up.
        QCOMPARE(state.size(), enabledAfter ? 0 : 1);
    }

    void secondPressWhileRunningIsIgnored()
    {
        m_machine->blockUp = true;
        // With answers held the run stays open, so a second start meets a running restorer.
        m_holdAnswers = true;
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        QSignalSpy refused(restorer.get(), &NetworkRestorer::refused);
        QSignalSpy finished(restorer.get(), &NetworkRestorer::finished);
        QVERIFY(restorer->start());
        QVERIFY(restorer->isRunning());
        QVERIFY(!restorer->start());
        QCOMPARE(refused.size(), 1);
        QVERIFY(refused.first().first().toString().contains(QStringLiteral("already running")));

        // The status command names killswitch.exe in the application's folder; waiting for it
        // shows the run reached the block step.
        QVERIFY(m_service->waitForCommand(QStringLiteral("start: \"%1/killswitch.exe\" \"status\" \"all\"")
                                              .arg(QCoreApplication::applicationDirPath())));
        m_holdAnswers = false;
        // The end of a run that a crashed client asked for names the same program:
        // it is not this run's answer, before or after this run's start.
        m_service->reply(QStringLiteral("finished:999,0,killswitch"));
        // Passing KillSwitchInForce as the exit code reports a block in force, so the restorer
        // goes on to send disable, which answer() handles now that answers flow again.
        const QStringList lines = toolRun(QStringLiteral("killswitch"), NetworkRestorer::KillSwitchInForce);
        m_service->reply(lines.first());
        m_service->reply(QStringLiteral("finished:998,0,killswitch"));
        m_service->reply(lines.last());
        QVERIFY(finished.wait(WaitMs));
        // Gives a second finished signal time to arrive, so the count below would catch it.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_service->received.filter(QStringLiteral("\"status\"")).size(), 1);
        QCOMPARE(restorer->report().steps().last().outcome, Outcome::Changed);
    }

    void busyClientIsRefused()
    {
        m_machine->blockUp = true;
        const std::unique_ptr<NetworkRestorer> restorer = makeRestorer();
        // While the busy check returns a message, start refuses with that message and sends
        // nothing to the service.
        restorer->setBusyCheck([] { return QStringLiteral("Disconnect first."); });
        QSignalSpy refused(restorer.get(), &NetworkRestorer::refused);
        QVERIFY(!restorer->start());
        QCOMPARE(refused.first().first().toString(), QStringLiteral("Disconnect first."));
        QVERIFY(!restorer->isRunning());
        QTest::qWait(100);
        QVERIFY(m_service->received.isEmpty());
        QVERIFY(m_machine->blockUp);
    }
};

QTEST_MAIN(TestNetworkRestorer)
#include "test_networkrestorer.moc"

/*
 * Checks that NetworkRestorer undoes what a killed client leaves behind, using two copies of this
 * program. When HoldVariable is set, main runs holdProtection, which connects a real VpnCore with
 * the kill switch on, prints ProtectedLine once the block and the lab's DNS are in force, and then
 * idles. The test case starts that copy, waits for the line and kills it with SIGKILL. It then
 * confirms that the block and the DNS remain, and runs the restorer twice: the first run must
 * change both, and the second must find nothing.
 */
#include "LabChecks.h"
#include "LabSession.h"
#include "LabTestProgram.h"

#include "Deployment.h"
#include "GeneralSettings.h"
#include "NetworkApi.h"
#include "NetworkInspection.h"
#include "NetworkRestorer.h"
#include "PortTable.h"
#include "ServiceController.h"
#include "VpnCore.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using namespace LabChecks;

const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;
// Set for the copy of this program that plays the client which gets killed.
const char* const HoldVariable = "ORVANE_E2E_HOLD_PROTECTION";
// The child writes this line to stdout and the test searches its output for the same bytes, so
// both sides depend on this one constant.
const QByteArray ProtectedLine = "protection up";

QString labValue(const char* key)
{
    return LabSession::value(QLatin1String(key));
}

// Searches the output of "nft list tables" for the table name. When nft does not finish within
// StepTimeoutMs, the result counts as no table.
bool killSwitchTableExists()
{
    QProcess nft;
    nft.start(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("tables")});
    return nft.waitForFinished(StepTimeoutMs) && nft.readAllStandardOutput().contains("orvane");
}

// Repeats 2-second lookups until the answering resolver matches, for up to StepTimeoutMs in total,
// because the resolver changes some time after the connection state.
bool resolverBecomes(const QString& address)
{
    return QTest::qWaitFor([&] { return answeringResolver(2000) == address; }, StepTimeoutMs);
}

// The client that a crash ends: connects over OpenVPN with the kill switch on,
// reports once the block and the VPN's DNS are in force, and waits to be killed.
int holdProtection()
{
    QTemporaryDir configFolder;
    // Points user-scope QSettings at a temporary folder, so this run neither reads nor overwrites
    // other settings. The folder only goes away if holdProtection returns, which it does only on
    // failure.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder.path());
    GeneralSettings::Context context;
    context.credentialKey = 42;
    context.translationsFolder = configFolder.path();
    GeneralSettings settings(context);
    settings.setUserName(labValue("user"));
    settings.setPassword(labValue("password"));
    settings.setNetworkProtocol(NetworkProtocol::OpenVpnUdp);
    // The settings store an index into the UDP port table, not a port, so 1194 is looked up there.
    settings.setUdpPortIndex(PortTable::udpPorts().indexOf(1194));
    settings.setKillswitchEnabled(true);
    // The user's DNS server lies in a private range, which "local" would let through.
    settings.setAllowAccessToLocalDevices(false);
    settings.setDnsType(DnsType::ObtainAutomatically);

    ServiceController controller(true);
    if (!controller.isConnected() &&
        !QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs))
        return 1;
    // NetworkApi is built from a deployment path inside the fresh temporary folder and stopped at
    // once. The server list is handed to the core directly below instead.
    NetworkApi api(Deployment(configFolder.filePath(QStringLiteral("none.ini"))));
    api.stop();
    VpnCore core(&api, &settings);
    // The runner service's output is forwarded to the core before connectToVpn, so that no line
    // belonging to this connection is lost.
    QObject::connect(&controller, &ServiceController::processOutput, &core,
                     &VpnCore::onServiceControllerProcessOutput);
    Server server;
    server.ip = server.id = labValue("server-address");
    server.countryCode = QStringLiteral("DE");
    server.city = QStringLiteral("Lab");
    server.name = QStringLiteral("de.orvane.lab");
    core.onRequestServerListFinished({server});
    core.setVpnServerIp(server.ip, QStringLiteral("DE, Lab"));
    core.connectToVpn();
    // Reports only after all three conditions hold in order: Connected, the kill switch table
    // present, and the lab's DNS answering. Any timeout returns 1, so the process ends without
    // ever printing the line.
    if (!QTest::qWaitFor([&] { return core.connectionState() == ConnectionState::Connected; },
                         ConnectTimeoutMs) ||
        !QTest::qWaitFor([] { return killSwitchTableExists(); }, StepTimeoutMs) ||
        !resolverBecomes(labValue("dns-address")))
        return 1;
    QTextStream(stdout) << ProtectedLine << Qt::endl;
    // Keeps the process alive, with its protection in place, until the test kills it.
    return QCoreApplication::exec();
}

} // namespace

// Inside the lab's client namespace: a client killed while connected leaves the
// block and the VPN's DNS behind; restoring the network undoes both.
class TestRestoreNetworkEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void repairsWhatAKilledClientLeft()
    {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(HoldVariable), QStringLiteral("1"));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable with HoldVariable set, so that main takes the holdProtection
        // branch. Stderr is forwarded to the test log, while stdout is read here.
        client.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(client.waitForStarted(StepTimeoutMs));
        // Stops waiting either when the line arrives or when the child exits. The running-state
        // check tells these apart, since a child that returned 1 never printed the line. The time
        // allowed covers the child's connect wait plus two step waits.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return client.readAllStandardOutput().contains(ProtectedLine) ||
                                client.state() != QProcess::Running;
                     },
                     ConnectTimeoutMs + 2 * StepTimeoutMs) &&
                     client.state() == QProcess::Running,
                 "The client did not get its protection up");
        // SIGKILL leaves the client no chance to lift its block or restore DNS, which is exactly
        // the state the restorer must repair.
        QCOMPARE(::kill(pid_t(client.processId()), SIGKILL), 0);
        QVERIFY(client.waitForFinished(StepTimeoutMs));

        // What the crash left: the block holds and the VPN's DNS stays.
        QVERIFY(killSwitchTableExists());
        QVERIFY(answeringResolver(3000) != labValue("user-dns-address"));

        ServiceController controller(true);
        QVERIFY(controller.isConnected() ||
                QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs));
        NetworkRestorer restorer(std::make_unique<NetworkInspection>());
        QSignalSpy finished(&restorer, &NetworkRestorer::finished);
        QVERIFY(restorer.start());
        // Allows three times the restorer's per-tool timeout for the whole run.
        QVERIFY(finished.wait(3 * NetworkRestorer::ToolRunTimeoutMs));
        QVERIFY2(restorer.isInOrder(), qPrintable(restorer.reportText()));
        qInfo().noquote() << restorer.reportText();

        QVERIFY(!killSwitchTableExists());
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
        // Both named steps must report Changed. This shows that the restorer itself removed the
        // table and reset the DNS, rather than finding them already gone.
        for (const RestoreReport::Step& step : restorer.report().steps()) {
            if (step.name == QLatin1String("Kill switch") || step.name == QLatin1String("DNS servers"))
                QVERIFY2(step.outcome == RestoreReport::Outcome::Changed, qPrintable(restorer.reportText()));
        }

        // A second run finds the machine in order.
        QVERIFY(restorer.start());
        // The same restorer and spy are reused. The spy keeps the first run's signal, and wait()
        // then needs a new one.
        QVERIFY(finished.wait(3 * NetworkRestorer::ToolRunTimeoutMs));
        QVERIFY2(!restorer.report().foundAnything(), qPrintable(restorer.reportText()));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(HoldVariable)) {
        QCoreApplication application(argc, argv);
        return holdProtection();
    }
    return LabTestProgram::run<TestRestoreNetworkEndToEnd>(argc, argv);
}

#include "test_restorenetwork_e2e.moc"

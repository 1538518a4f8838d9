/*
 * End-to-end tests for the WireGuard client that run in one of two roles, chosen in main: outside
 * the lab, TestWireGuardInLab starts the lab and its WireGuard server, then runs this same program
 * inside it; inside, TestWireGuardEndToEnd drives real connections. Each case builds a
 * WireGuardClient aimed at the lab server and records its state, byte-count and address signals
 * with QSignalSpy. It then checks effects on the host: the service record, the network interface,
 * the config file and the client's VpnProcess. initTestCase fills wireGuardAccountData once and
 * needs a connected ServiceController before any case runs.
 */
#include "LabChecks.h"
#include "LabSession.h"
#include "LogCapture.h"
#include "ServiceController.h"
#include "TestHost.h"
#include "VpnProcess.h"
#include "WireGuardClient.h"
#include "host/ServiceDatabase.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

using namespace LabChecks;

// Covers reaching Connected or Error, which includes the first handshake; each later wait uses
// StepTimeoutMs.
const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;
// Given to both the client's account data and the lab's server, so the client must report exactly
// this as its assigned address.
const QString TunnelAddress = QStringLiteral("10.66.0.2");
// Whether a record under this name exists in the service database is how the cases tell if the
// tunnel service is up.
const std::string ServiceName = "Orvane VPN-wg-tunnel-service";

// Fixes the step timeout so every case calls the lab check the same way.
QStringList lookUpThroughTunnel()
{
    return LabChecks::lookUpThroughTunnel(StepTimeoutMs);
}

bool serviceExists()
{
    host::ServiceRecord record;
    // Only the found-or-not result matters; the record itself is discarded.
    return host::ServiceDatabase().find(ServiceName, &record, nullptr);
}

bool interfaceExists(const QString& name)
{
    // interfaceFromName returns an invalid interface for an unknown name, so validity stands for
    // existence.
    return QNetworkInterface::interfaceFromName(name).isValid();
}

} // namespace

// Runs inside the lab's client namespace, against the real runner service,
// wgkeeper.exe with its tunnel and driver libraries, and the lab's WireGuard server.
class TestWireGuardEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceController> m_controller;

    // Only protocol and server address are set; all other fields keep their defaults.
    static ConnectionParameters parameters(const QString& serverAddress)
    {
        ConnectionParameters parameters;
        parameters.protocol = NetworkProtocol::WireGuard;
        parameters.serverAddress = serverAddress;
        return parameters;
    }

    // Disconnects and waits until the service, its interface and its file are gone.
    static void disconnectAndCheckCleanUp(WireGuardClient& client, const QSignalSpy& states)
    {
        // Read before disconnecting, so the checks below test the paths this connection used.
        const QString configFile = client.configFilePath();
        const QString tunnel = client.tunnelName();
        QVERIFY(client.disconnectFromServer());
        // Disconnecting is asynchronous: the call returns in Disconnecting, and Disconnected
        // arrives later through the spy.
        QCOMPARE(client.state(), ConnectionState::Disconnecting);
        QVERIFY(waitForState(states, ConnectionState::Disconnected, StepTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(!serviceExists(), StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!interfaceExists(tunnel), StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(configFile), StepTimeoutMs);
        // The runner service runs one wgkeeper at a time: the next case waits for "--remove".
        auto* process = client.findChild<VpnProcess*>();
        // Waits on the VpnProcess owned by the client, so the next case's connect does not meet a
        // wgkeeper that is still running.
        QTRY_VERIFY_WITH_TIMEOUT(process->state() == ServiceProcess::NotRunning, StepTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        wireGuardAccountData().address = TunnelAddress;
        wireGuardAccountData().privateKey = readKey(QStringLiteral("wireguard-client.key"));
        wireGuardAccountData().serverPublicKey = readKey(QStringLiteral("wireguard-server.pub"));
        // Every case connects with this data, so a missing key fails the whole run here.
        QVERIFY(wireGuardAccountData().isComplete());

        m_controller = std::make_unique<ServiceController>(true);
        QSignalSpy connected(m_controller.get(), &ServiceController::connected);
        // The spy is created before isConnected is checked, so a connection made between the check
        // and the wait is still caught.
        QVERIFY2(m_controller->isConnected() || connected.wait(StepTimeoutMs),
                 "The runner service is not reachable");
    }

    void cleanupTestCase()
    {
        m_controller.reset();
        // Cleared after the controller is gone, so no test key data outlives the run.
        wireGuardAccountData().clear();
    }

    void connectsMovesTrafficAndDisconnects()
    {
        LogCapture log;
        WireGuardClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QSignalSpy counters(&client, &VpnClient::byteCountChanged);
        QSignalSpy addresses(&client, &VpnClient::assignedInternalIp);
        client.setParameters(parameters(LabSession::value(QStringLiteral("server-address"))));
        QVERIFY(client.connectToServer());
        QCOMPARE(client.state(), ConnectionState::Connecting);

        QVERIFY2(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs),
                 qPrintable(stateText(states, ConnectionState::Error)));
        // Exactly one assignedInternalIp emission, and its first argument must be the lab's tunnel
        // address.
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(addresses.at(0).at(0).toString(), TunnelAddress);
        QVERIFY(serviceExists());
        QVERIFY(interfaceExists(client.tunnelName()));

        // Counters arrive once a second, before any traffic too.
        QVERIFY(QTest::qWaitFor([&] { return counters.size() >= 2; }, StepTimeoutMs));

        // The lookup must travel through the tunnel and return the server's own address as the
        // only answer.
        QCOMPARE(lookUpThroughTunnel(), QStringList{LabSession::value(QStringLiteral("server-address"))});
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Both counter arguments must have risen above zero, so traffic moved in both
                // directions once the lookup went through.
                return !counters.isEmpty() && counters.last().at(0).toULongLong() > 0 &&
                       counters.last().at(1).toULongLong() > 0;
            },
            StepTimeoutMs));

        // The ring log's lines reach the client log without their tunnel tags: those
        // written by the first handshake, which can come before the routes are set.
        QVERIFY2(log.count(QtInfoMsg,
                           QRegularExpression("^WireGuardClient: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                                              "Device configured with 1 peer\\(s\\)$")) == 1,
                 qPrintable(log.lines().filter(QStringLiteral("WireGuardClient")).join('\n')));
        // No client log line may carry the tunnel tag.
        QCOMPARE(log.count(QtInfoMsg, QRegularExpression("^WireGuardClient: .*\\[TUN\\]")), 0);

        disconnectAndCheckCleanUp(client, states);
        // reached looks at the spy's whole history, so a short Error at any point fails the case.
        QVERIFY(!reached(states, ConnectionState::Error));
    }

    // Each machine has its own tunnels: a tunnel of the same name on another one
    // (wireguard-go in a network namespace of its own, its control socket where
    // wireguard-go puts it, a folder all namespaces share) leaves this one alone.
    void tunnelOfTheSameNameOnAnotherMachine()
    {
        const QString name = WireGuardClient::configBaseName();
        // Holds a second tunnel of the same name in its own network namespace; its output goes
        // straight to this test's channels.
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(QStringLiteral("unshare"),
                    {QStringLiteral("--net"), QStringLiteral("wireguard-go"), QStringLiteral("-f"), name});
        // The guard stops the other tunnel on every exit, including a failed check: terminate
        // first, kill if it outlives the timeout.
        const auto endOther = qScopeGuard([&other] {
            other.terminate();
            if (!other.waitForFinished(StepTimeoutMs))
                other.kill();
            other.waitForFinished(StepTimeoutMs);
        });
        // The socket file marks the other tunnel as up before this client starts.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/var/run/wireguard/%1.sock").arg(name)),
                                 StepTimeoutMs);

        WireGuardClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        client.setParameters(parameters(LabSession::value(QStringLiteral("server-address"))));
        QVERIFY(client.connectToServer());
        QVERIFY2(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs),
                 qPrintable(stateText(states, ConnectionState::Error)));
        QCOMPARE(lookUpThroughTunnel(), QStringList{LabSession::value(QStringLiteral("server-address"))});
        disconnectAndCheckCleanUp(client, states);
        // Connecting and cleaning up this machine's tunnel must not have stopped the other one.
        QCOMPARE(other.state(), QProcess::Running);
    }

    // A killed tunnel service takes its tunnel along, as a Windows adapter goes
    // with the process that holds it: the next tunnel of the same name comes up.
    void killedTunnelServiceLeavesNothingBehind()
    {
        const QString server = LabSession::value(QStringLiteral("server-address"));
        {
            WireGuardClient client;
            QSignalSpy states(&client, &VpnClient::connectionStateChanged);
            client.setParameters(parameters(server));
            QVERIFY(client.connectToServer());
            QVERIFY2(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs),
                     qPrintable(stateText(states, ConnectionState::Error)));
            host::ServiceRecord record;
            QVERIFY(host::ServiceDatabase().find(ServiceName, &record, nullptr));
            QVERIFY(record.processId > 0);
            // SIGKILL gives the tunnel service no chance to stop cleanly, so any clean-up has to
            // come from elsewhere.
            QCOMPARE(::kill(pid_t(record.processId), SIGKILL), 0);
            // Without disconnectFromServer, the interface must vanish and the client must report
            // Disconnected on its own.
            QTRY_VERIFY_WITH_TIMEOUT(!interfaceExists(client.tunnelName()), StepTimeoutMs);
            QVERIFY(waitForState(states, ConnectionState::Disconnected, StepTimeoutMs));
            disconnectAndCheckCleanUp(client, states);
        }
        // A new client with the same tunnel name shows the killed service left nothing that blocks
        // it.
        WireGuardClient next;
        QSignalSpy states(&next, &VpnClient::connectionStateChanged);
        next.setParameters(parameters(server));
        QVERIFY(next.connectToServer());
        QVERIFY2(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs),
                 qPrintable(stateText(states, ConnectionState::Error)));
        QCOMPARE(lookUpThroughTunnel(), QStringList{server});
        disconnectAndCheckCleanUp(next, states);
    }

    // Connected means that the server has answered: without a handshake the tunnel
    // service gives up with an error and removes its tunnel.
    void serverThatNeverAnswers_data()
    {
        QTest::addColumn<QString>("serverAddress");
        QTest::addColumn<bool>("unknownKey");
        // An address of the lab's network where nothing listens.
        QTest::newRow("nothing at the endpoint") << "10.77.0.3" << false;
        // The server is real, but the client's key is one it has never seen, so no handshake
        // completes.
        QTest::newRow("a key the server does not know")
            << LabSession::value(QStringLiteral("server-address")) << true;
    }

    void serverThatNeverAnswers()
    {
        QFETCH(QString, serverAddress);
        QFETCH(bool, unknownKey);
        // The private key is swapped for a fresh one from 'wg genkey' for this row only.
        const QString knownKey = wireGuardAccountData().privateKey;
        if (unknownKey) {
            QProcess genkey;
            genkey.start(QStringLiteral("wg"), {QStringLiteral("genkey")});
            QVERIFY(genkey.waitForFinished(StepTimeoutMs));
            wireGuardAccountData().privateKey = QString::fromLatin1(genkey.readAllStandardOutput()).trimmed();
        }
        WireGuardClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        client.setParameters(parameters(serverAddress));
        const bool started = client.connectToServer();
        // Restored before any check, since a failing QVERIFY returns at once and would leave the
        // unknown key for later cases.
        wireGuardAccountData().privateKey = knownKey;
        QVERIFY(started);
        const QString tunnel = client.tunnelName();
        const QString configFile = client.configFilePath();

        QVERIFY(waitForState(states, ConnectionState::Error, ConnectTimeoutMs));
        // The error reason taken from the spy must be this exact text.
        QCOMPARE(stateText(states, ConnectionState::Error), QStringLiteral("The server does not answer"));
        QVERIFY(!reached(states, ConnectionState::Connected));
        // After the error, the service, interface and config file must all be gone without the
        // client being asked to disconnect.
        QTRY_VERIFY_WITH_TIMEOUT(!serviceExists(), StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!interfaceExists(tunnel), StepTimeoutMs);
        QVERIFY(!QFile::exists(configFile));
        QVERIFY(client.disconnectFromServer());
        // After an error, disconnecting goes straight to Disconnected, with no Disconnecting step.
        QCOMPARE(client.state(), ConnectionState::Disconnected);
        auto* process = client.findChild<VpnProcess*>();
        QTRY_VERIFY_WITH_TIMEOUT(process->state() == ServiceProcess::NotRunning, StepTimeoutMs);
    }
};

// Outside the lab: sets the lab and its WireGuard server up once and runs the
// cases above inside it; the program's arguments go to the cases.
class TestWireGuardInLab : public QObject
{
    Q_OBJECT

private:
private slots:
    void casesPassInsideTheLab()
    {
        // An empty reason means the lab can run; a missing 'wg' executable is also a reason to
        // skip.
        QString reason = LabSession::unavailableReason();
        if (reason.isEmpty() && QStandardPaths::findExecutable("wg").isEmpty())
            reason = QStringLiteral("The lab's WireGuard server needs 'wg' (scripts/install-deps)");
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        LabSession lab;
        QVERIFY2(lab.start(), qPrintable(lab.errorText()));

        QVERIFY2(lab.startWireGuardServer(TunnelAddress), qPrintable(lab.errorText()));

        // Runs this program inside the lab with every argument but the program name, waiting up to
        // ten minutes; 0 means every inside case passed.
        const int result = lab.runInside(QCoreApplication::arguments().mid(1), 10 * 60 * 1000);
        QCOMPARE(result, 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The lab session tells the two roles apart, so the same binary serves both.
    if (LabSession::isInside()) {
        TestWireGuardEndToEnd cases;
        return QTest::qExec(&cases, argc, argv);
    }
    // Raises QtTest's per-function limit to fifteen minutes so lab set-up plus the ten-minute
    // inside run fits in one test function.
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    TestWireGuardInLab outside;
    // Only the program name goes to QtTest here, so function names and options given on the
    // command line reach the inside cases rather than the outside one.
    return QTest::qExec(&outside, QStringList{application.arguments().first()});
}

#include "test_wireguard_e2e.moc"

/*
 * Runs OpenVPN connection cases against the lab in one of two roles, chosen in main. Inside the
 * lab's client namespace, TestOpenVpnEndToEnd's cases run directly. Outside it, TestOpenVpnInLab
 * starts a LabSession and has the lab run the cases inside. Each case builds its own OpenVpnClient
 * and records its state changes with a QSignalSpy, which the LabChecks helpers waitForState,
 * stateText, reached and stateChanges then inspect. The ServiceController created in initTestCase
 * must be connected before any case runs, and it stays alive until cleanupTestCase.
 */
#include "LabChecks.h"
#include "LabSession.h"
#include "OpenVpnClient.h"
#include "ServiceController.h"
#include "ServiceReply.h"
#include "Stunnel.h"

#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

using namespace LabChecks;

// Budget for a whole connection attempt. StepTimeoutMs bounds each single wait, such as a
// disconnect, a state after a crash or a lookup through the tunnel.
const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;
// The watchdog gives an attempt stuck in a transition state 30 s.
const int WatchdogWaitMs = 60000;

// Lab parameters with autoReconnectionOnError turned on. This lets the cases check that
// Reconnecting appears only after a crash, and never after a refused password, a watchdog timeout
// or a user's disconnect.
ConnectionParameters reconnectingParameters(NetworkProtocol::Value protocol, ushort port)
{
    ConnectionParameters parameters = labParameters(protocol, port);
    parameters.autoReconnectionOnError = true;
    return parameters;
}

// Fixes the step timeout for lookups through the tunnel. The qWaitFor loop in
// connectsAndMovesTraffic calls it again and again to keep traffic flowing.
QStringList lookUpThroughTunnel()
{
    return LabChecks::lookUpThroughTunnel(StepTimeoutMs);
}

} // namespace

// Runs inside the lab's client namespace, against the real runner service,
// openvpn and stunnel, and the lab's VPN servers.
class TestOpenVpnEndToEnd : public QObject
{
    Q_OBJECT

private:
    // Keeps the runner service connection open for every case. The crash case also reads this
    // controller's processOutput.
    std::unique_ptr<ServiceController> m_controller;

private slots:
    void initTestCase()
    {
        m_controller = std::make_unique<ServiceController>(true);
        QSignalSpy connected(m_controller.get(), &ServiceController::connected);
        // Fails the whole class at once if the runner service is neither connected already nor
        // connects within StepTimeoutMs.
        QVERIFY2(m_controller->isConnected() || connected.wait(StepTimeoutMs),
                 "The runner service is not reachable");
    }

    void cleanupTestCase() { m_controller.reset(); }

    void connectsAndMovesTraffic_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("tunnelSubnet");
        QTest::newRow("udp") << int(NetworkProtocol::OpenVpnUdp) << 443 << "10.8.0.0/24";
        QTest::newRow("tcp") << int(NetworkProtocol::OpenVpnTcp) << 8080 << "10.9.0.0/24";
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << 443 << "10.9.0.0/24";
    }

    void connectsAndMovesTraffic()
    {
        QFETCH(int, protocol);
        QFETCH(int, port);
        QFETCH(QString, tunnelSubnet);

        // All spies are attached before connectToServer, so that no signal emitted during the
        // connection is missed.
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QSignalSpy addresses(&client, &VpnClient::assignedInternalIp);
        QSignalSpy pushed(&client, &VpnClient::dnsServerAddressesPushed);
        QSignalSpy counters(&client, &VpnClient::byteCountChanged);
        client.setParameters(reconnectingParameters(NetworkProtocol::Value(protocol), ushort(port)));
        QVERIFY(client.connectToServer());

        QVERIFY2(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs),
                 qPrintable(stateText(states, ConnectionState::Error)));
        // Exactly one address and one DNS push are expected per connection. The push's first
        // argument must list only the lab's DNS address, and its second must be empty.
        QCOMPARE(addresses.size(), 1);
        QVERIFY(QHostAddress(addresses.at(0).at(0).toString())
                    .isInSubnet(QHostAddress::parseSubnet(tunnelSubnet)));
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.at(0).at(0).value<DnsSettings>().servers(),
                 QStringList{LabSession::value(QStringLiteral("dns-address"))});
        QVERIFY(pushed.at(0).at(1).value<DnsSettings>().isEmpty());

        QCOMPARE(lookUpThroughTunnel(), QStringList{LabSession::value(QStringLiteral("server-address"))});
        // openvpn reports its counters when traffic wakes it up, so some keeps flowing.
        QVERIFY(QTest::qWaitFor(
            [&] {
                lookUpThroughTunnel();
                // Each round waits up to 200 ms for a counter report. Only the latest report
                // counts, and both its byte counts must be non-zero.
                counters.wait(200);
                return !counters.isEmpty() && counters.last().at(0).toULongLong() > 0 &&
                       counters.last().at(1).toULongLong() > 0;
            },
            StepTimeoutMs));

        // Read while still connected: the error cases show configFilePath() empty once the client
        // is down, so the path is needed beforehand to check that the file is deleted.
        const QString configFile = client.configFilePath();
        QVERIFY(disconnectAndWait(client, StepTimeoutMs));
        // An empty Disconnected text marks a user's disconnect, unlike the "CrashExit" text in the
        // crash case.
        QCOMPARE(stateText(states, ConnectionState::Disconnected), QString());
        QVERIFY(!reached(states, ConnectionState::Reconnecting));
        QVERIFY(!QFile::exists(configFile));
        QVERIFY(!QFile::exists(Stunnel::configFilePath()));
    }

    void wrongPasswordEndsInErrorWithoutReconnection()
    {
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        ConnectionParameters parameters = reconnectingParameters(NetworkProtocol::OpenVpnUdp, 1194);
        // Appending to the lab's correct password guarantees that the server refuses it.
        parameters.password += QStringLiteral("-wrong");
        client.setParameters(parameters);
        QVERIFY(client.connectToServer());

        QVERIFY(waitForState(states, ConnectionState::Error, ConnectTimeoutMs));
        QCOMPARE(stateText(states, ConnectionState::Error), QStringLiteral("Error: Wrong Username/Password"));
        // openvpn ends after the refusal; the client then stays down.
        QVERIFY(waitForState(states, ConnectionState::Disconnected, StepTimeoutMs));
        QVERIFY(!reached(states, ConnectionState::Reconnecting));
        QVERIFY(!reached(states, ConnectionState::Connected));
        // After the refused attempt, no config file path is kept.
        QVERIFY(client.configFilePath().isEmpty());
    }

    void killedOpenVpnIsACrashAndReconnects()
    {
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        // Reads the runner service's raw output to find openvpn's process id. The spy must exist
        // before connectToServer so that the Started line is recorded.
        QSignalSpy serviceLines(m_controller.get(), &ServiceController::processOutput);
        client.setParameters(reconnectingParameters(NetworkProtocol::OpenVpnUdp, 1194));
        QVERIFY(client.connectToServer());
        QVERIFY(waitForState(states, ConnectionState::Connected, ConnectTimeoutMs));

        qint64 processId = 0;
        // Takes the id from Started lines ending in ",openvpn", reading the text between the first
        // ':' and the next ','. For "x:4711,openvpn" the first section gives "4711,openvpn" and
        // the second gives 4711. The last matching line wins.
        for (const QList<QVariant>& line : qAsConst(serviceLines)) {
            const QString text = line.at(0).toString();
            if (ServiceReply::parse(text).kind == ServiceReply::Kind::Started &&
                text.endsWith(QLatin1String(",openvpn")))
                processId = text.section(QLatin1Char(':'), 1).section(QLatin1Char(','), 0, 0).toLongLong();
        }
        QVERIFY(processId > 0);
        // SIGKILL gives openvpn no chance to exit cleanly, and the client must classify that as a
        // crash.
        QCOMPARE(::kill(pid_t(processId), SIGKILL), 0);

        QVERIFY(waitForState(states, ConnectionState::Reconnecting, StepTimeoutMs));
        // The crash must appear as a Disconnected with the text "CrashExit", immediately followed
        // by Reconnecting as the latest change.
        QCOMPARE(stateText(states, ConnectionState::Disconnected), QStringLiteral("CrashExit"));
        const QVector<StateChange> changes = stateChanges(states);
        QCOMPARE(changes.at(changes.size() - 2).state, ConnectionState::Disconnected);
        QCOMPARE(changes.last().state, ConnectionState::Reconnecting);
    }

    void unreachableServerEndsByTheWatchdog()
    {
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        // The lab's server address on a port where nothing answers.
        client.setParameters(reconnectingParameters(NetworkProtocol::OpenVpnUdp, 1195));
        QVERIFY(client.connectToServer());

        // Twice the watchdog's limit, which leaves room for openvpn's start-up before the
        // watchdog's time runs out.
        QVERIFY(waitForState(states, ConnectionState::Error, WatchdogWaitMs));
        QCOMPARE(stateText(states, ConnectionState::Error),
                 QStringLiteral("Unable to connect to the selected VPN server"));
        QVERIFY(waitForState(states, ConnectionState::Disconnected, StepTimeoutMs));
        // The watchdog's error does not start a reconnection, even though autoReconnectionOnError
        // is on.
        QVERIFY(!reached(states, ConnectionState::Reconnecting));
        QVERIFY(client.configFilePath().isEmpty());
    }
};

// Outside the lab: sets the lab up once and runs the cases above inside it; the
// program's arguments go to the cases.
class TestOpenVpnInLab : public QObject
{
    Q_OBJECT

private slots:
    void casesPassInsideTheLab()
    {
        // When the lab cannot be set up on this host, the case is skipped with LabSession's reason
        // rather than failed.
        const QString reason = LabSession::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        LabSession lab;
        QVERIFY2(lab.start(), qPrintable(lab.errorText()));
        // The inner run gets 600000 ms (10 minutes), which is less than the 15-minute
        // QTEST_FUNCTION_TIMEOUT set in main, so this limit is reached first. A non-zero exit code
        // fails the case.
        QCOMPARE(lab.runInside(QCoreApplication::arguments().mid(1), 10 * 60 * 1000), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Inside the namespace, the real cases receive every command-line argument.
    if (LabSession::isInside()) {
        TestOpenVpnEndToEnd cases;
        return QTest::qExec(&cases, argc, argv);
    }
    // The cases inside run longer than a test function may by default.
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    TestOpenVpnInLab outside;
    // Only the program name reaches qExec here. Test-function names and options are kept from the
    // outer class and go, through casesPassInsideTheLab, to the inner run.
    return QTest::qExec(&outside, QStringList{application.arguments().first()});
}

#include "test_openvpn_e2e.moc"

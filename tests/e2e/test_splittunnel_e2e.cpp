// Split tunnelling in the lab: a host kept outside the tunnel is reached through
// the veth with the client's own address, everything else through the tunnel,
// for OpenVPN over UDP and WireGuard, with the kill switch off and on.

#include "KillSwitchController.h"
#include "LabChecks.h"
#include "LabSession.h"
#include "LabTestProgram.h"
#include "OpenVpnClient.h"
#include "ServiceController.h"
#include "ServiceProcess.h"
#include "StatusSettings.h"
#include "WireGuardClient.h"

#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

using namespace LabChecks;

const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;
// Used for the account data in initTestCase and passed to startWireGuardServer in main, so that
// both ends of the WireGuard tunnel agree on the address.
const QString WireGuardTunnelAddress = QStringLiteral("10.66.0.2");
// The peer echo answers each connection with the address it came from.
const quint16 PeerEchoPort = 7077;
// main takes this path only when this switch is the sole argument. startPeerEcho passes it to run
// the echo server instead of the tests.
const char* const PeerEchoSwitch = "--peer-echo";

QString labValue(const char* key)
{
    return LabSession::value(QString::fromLatin1(key));
}

// The address the lab's server side saw a connection to this address come from.
QString seenFrom(const QString& address)
{
    // Each wait gets half of StepTimeoutMs. A failed connect returns readable text starting with
    // "no connection: ", so the QCOMPARE that follows shows why it failed.
    QTcpSocket socket;
    socket.connectToHost(address, PeerEchoPort);
    if (!socket.waitForConnected(StepTimeoutMs / 2))
        return QStringLiteral("no connection: ") + socket.errorString();
    // Loops until a whole line is buffered or a read wait times out. In the timeout case, whatever
    // partial text has arrived is returned.
    while (!socket.canReadLine() && socket.waitForReadyRead(StepTimeoutMs / 2)) {
    }
    return QString::fromLatin1(socket.readLine()).trimmed();
}

// Runs in the lab's server namespace for the whole session.
int runPeerEcho(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTcpServer server;
    // If the port cannot be bound, the process exits with 1 and never prints "ready", so
    // startPeerEcho reports a failed start.
    if (!server.listen(QHostAddress::AnyIPv4, PeerEchoPort))
        return 1;
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        // Each signal drains every pending connection. Each socket is sent its peer address and a
        // newline, then closed, and deleted once it has disconnected.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->write(socket->peerAddress().toString().toLatin1() + "\n");
            socket->disconnectFromHost();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Printed only after listen succeeds, so "ready" means connections will be accepted.
    QTextStream(stdout) << "ready" << Qt::endl;
    return application.exec();
}

// The echo ends with the lab's namespaces, or with this program.
QString startPeerEcho(LabSession& lab)
{
    // Parented to the application object and never waited for here, so the process object lives
    // until the program ends.
    auto* echo = new QProcess(QCoreApplication::instance());
    echo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable, with the echo switch, inside the lab's server namespace.
    echo->start(QStringLiteral("ip"),
                {QStringLiteral("netns"), QStringLiteral("exec"),
                 lab.labValue(QStringLiteral("server-namespace")), QCoreApplication::applicationFilePath(),
                 QString::fromLatin1(PeerEchoSwitch)});
    // Only the first line is checked. An empty return means success, the same convention as the
    // other returns in main's callback.
    if (!echo->waitForReadyRead(StepTimeoutMs) || echo->readLine().trimmed() != "ready")
        return QStringLiteral("The peer echo did not start");
    return QString();
}

} // namespace

class TestSplitTunnelEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceController> m_controller;

    static ConnectionParameters parameters(int protocol, bool splitTunneling)
    {
        // Builds parameters for the lab's first server on port 1194, with the lab host as the only
        // split-tunnelling range. The range is set even when splitTunneling is false, so the two
        // passes differ only in the flag.
        ConnectionParameters parameters;
        parameters.protocol = NetworkProtocol::Value(protocol);
        parameters.serverAddress = labValue("server-address");
        parameters.port = 1194;
        parameters.userName = labValue("user");
        parameters.password = labValue("password");
        parameters.splitTunnelingEnabled = splitTunneling;
        Ipv4Range labHost;
        Ipv4Range::parse(labValue("lab-host-address"), &labHost);
        parameters.splitTunnelingRanges = {labHost};
        return parameters;
    }

    static std::unique_ptr<VpnClient> makeClient(int protocol)
    {
        // WireGuard gets its own client class, and every other protocol value goes to
        // OpenVpnClient.
        if (protocol == NetworkProtocol::WireGuard)
            return std::make_unique<WireGuardClient>();
        return std::make_unique<OpenVpnClient>();
    }

    // Connects, and answers the tunnel's own address (empty when it failed).
    static QString connectClient(VpnClient& client, const ConnectionParameters& parameters,
                                 QSignalSpy& states)
    {
        // This spy only needs the assignedInternalIp emitted during this connect. An empty result
        // makes the caller fail with the error state's text.
        QSignalSpy addresses(&client, &VpnClient::assignedInternalIp);
        client.setParameters(parameters);
        if (!client.connectToServer() || !waitForState(states, ConnectionState::Connected, ConnectTimeoutMs))
            return QString();
        return addresses.isEmpty() ? QString() : addresses.first().first().toString();
    }

    static bool disconnectAndWait(VpnClient& client, const QSignalSpy& states)
    {
        client.disconnectFromServer();
        if (!waitForState(states, ConnectionState::Disconnected, StepTimeoutMs))
            return false;
        // The runner service runs one tunnel program at a time: the next case waits for
        // every run of this client, WireGuard's "--remove" included.
        const QList<ServiceProcess*> processes = client.findChildren<ServiceProcess*>();
        return QTest::qWaitFor(
            [&] {
                return std::all_of(processes.begin(), processes.end(), [](const ServiceProcess* process) {
                    return process->state() == ServiceProcess::NotRunning;
                });
            },
            StepTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        // QStandardPaths test mode moves writable locations into test folders, away from the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        // The WireGuard account data must be complete before any WireGuard row runs, and
        // cleanupTestCase clears it again.
        wireGuardAccountData().address = WireGuardTunnelAddress;
        wireGuardAccountData().privateKey = readKey(QStringLiteral("wireguard-client.key"));
        wireGuardAccountData().serverPublicKey = readKey(QStringLiteral("wireguard-server.pub"));
        QVERIFY(wireGuardAccountData().isComplete());
        m_controller = std::make_unique<ServiceController>(true);
        QSignalSpy connected(m_controller.get(), &ServiceController::connected);
        QVERIFY2(m_controller->isConnected() || connected.wait(StepTimeoutMs),
                 "The runner service is not reachable");
        // A check made with no tunnel: the echo must see the client namespace's own address, which
        // proves that the echo and the route to the lab host work.
        QCOMPARE(seenFrom(labValue("lab-host-address")), labValue("client-address"));
    }

    void cleanupTestCase()
    {
        m_controller.reset();
        wireGuardAccountData().clear();
    }

    // Every row runs both a split-tunnelling pass and a full-tunnel pass, in the loop below.
    void excludedHostLeavesOutsideTheTunnel_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("killSwitch");
        QTest::newRow("openvpn udp") << int(NetworkProtocol::OpenVpnUdp) << false;
        QTest::newRow("openvpn udp, kill switch") << int(NetworkProtocol::OpenVpnUdp) << true;
        QTest::newRow("wireguard") << int(NetworkProtocol::WireGuard) << false;
        QTest::newRow("wireguard, kill switch") << int(NetworkProtocol::WireGuard) << true;
    }

    void excludedHostLeavesOutsideTheTunnel()
    {
        QFETCH(int, protocol);
        QFETCH(bool, killSwitch);
        const QString labHost = labValue("lab-host-address");
        // The tunnel's DNS server's address is reached through the tunnel only.
        const QString insideHost = labValue("dns-address");

        StatusSettings status;
        // This KillSwitchController applies the block directly, apart from the VPN client, using
        // the parameters' excluded ranges.
        KillSwitchController block(&status);
        QSignalSpy blockDone(&block, &KillSwitchController::killSwitchFinished);
        // The spy is cleared first, so the result read belongs to this activation. Success needs
        // the finished signal within StepTimeoutMs with true as its first argument.
        const auto setBlock = [&](const ConnectionParameters& parameters) {
            blockDone.clear();
            block.activate(QString(), parameters.serverAddress, false, parameters.excludedRanges());
            return blockDone.wait(StepTimeoutMs) && blockDone.first().first().toBool();
        };
        // Lifts the block whenever the test function leaves, including after a failed check, and
        // waits until the controller is settled, so the next row starts with no block.
        const auto liftBlock = qScopeGuard([&] {
            if (killSwitch) {
                block.disable();
                QVERIFY(QTest::qWaitFor([&] { return block.isSettled(); }, StepTimeoutMs));
            }
        });

        // Split tunnelling runs first, then without it. With the kill switch on, the block is
        // applied again with each pass's own parameters before the client connects.
        for (const bool splitTunneling : {true, false}) {
            const ConnectionParameters connection = parameters(protocol, splitTunneling);
            if (killSwitch)
                QVERIFY(setBlock(connection));
            const std::unique_ptr<VpnClient> client = makeClient(protocol);
            QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);
            const QString tunnelAddress = connectClient(*client, connection, states);
            QVERIFY2(!tunnelAddress.isEmpty(), qPrintable(stateText(states, ConnectionState::Error)));

            // With split tunnelling, the lab host must see the client's veth address; without it,
            // the tunnel's address. The DNS address always goes through the tunnel.
            QCOMPARE(seenFrom(labHost), splitTunneling ? labValue("client-address") : tunnelAddress);
            QCOMPARE(seenFrom(insideHost), tunnelAddress);
            QCOMPARE(lookUpThroughTunnel(StepTimeoutMs), QStringList{labValue("server-address")});
            // Waits for every ServiceProcess child to stop, because the next pass or row starts a
            // new tunnel program.
            QVERIFY(disconnectAndWait(*client, states));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], PeerEchoSwitch) == 0)
        return runPeerEcho(argc, argv);
    // The setup callback needs the wg tool, then starts the WireGuard server with the shared
    // tunnel address, then the echo. The first failure's text is returned, and an empty string
    // means all started.
    return LabTestProgram::run<TestSplitTunnelEndToEnd>(argc, argv, [](LabSession& lab) {
        if (QStandardPaths::findExecutable(QStringLiteral("wg")).isEmpty())
            return QStringLiteral("The lab's WireGuard server needs 'wg' (scripts/install-deps)");
        if (!lab.startWireGuardServer(WireGuardTunnelAddress))
            return lab.errorText();
        return startPeerEcho(lab);
    });
}

#include "test_splittunnel_e2e.moc"

#include "LabChecks.h"
#include "LabSession.h"
#include "LabTestProgram.h"
#include "OpenVpnClient.h"
#include "ServiceController.h"
#include "ServiceProcess.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

using namespace LabChecks;

const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;

QString labValue(const char* key)
{
    return LabSession::value(QLatin1String(key));
}

} // namespace

// Runs inside the lab's client namespace: what the lab offers beyond one VPN
// server, for the cases that change servers and follow DNS.
class TestLabEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceController> m_controller;

    // Runs dns.exe through the runner service as the client does; its exit code.
    static int runDnsHelper(const QStringList& arguments)
    {
        ServiceProcess dns(QStringLiteral("dns"));
        QSignalSpy finished(&dns, &ServiceProcess::finished);
        dns.startProgram(QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/dns.exe")} +
                         arguments);
        return finished.wait(StepTimeoutMs) ? finished.first().first().toInt() : -1;
    }

    static bool connectClient(OpenVpnClient& client, QSignalSpy& states,
                              const ConnectionParameters& parameters)
    {
        client.setParameters(parameters);
        return client.connectToServer() && waitForState(states, ConnectionState::Connected, ConnectTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        m_controller = std::make_unique<ServiceController>(true);
        QSignalSpy connected(m_controller.get(), &ServiceController::connected);
        QVERIFY2(m_controller->isConnected() || connected.wait(StepTimeoutMs),
                 "The runner service is not reachable");
    }

    void cleanupTestCase() { m_controller.reset(); }

    void secondServerAddressServesEveryProtocol_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("port");
        QTest::newRow("udp") << int(NetworkProtocol::OpenVpnUdp) << 1194;
        QTest::newRow("udp, redirected port") << int(NetworkProtocol::OpenVpnUdp) << 443;
        QTest::newRow("tcp") << int(NetworkProtocol::OpenVpnTcp) << 8080;
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << 443;
    }

    void secondServerAddressServesEveryProtocol()
    {
        QFETCH(int, protocol);
        QFETCH(int, port);
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QVERIFY2(connectClient(client, states,
                               labParameters(NetworkProtocol::Value(protocol), ushort(port),
                                             labValue("second-server-address"))),
                 qPrintable(stateText(states, ConnectionState::Error)));
        QCOMPARE(lookUpThroughTunnel(StepTimeoutMs), QStringList{labValue("server-address")});
        QVERIFY(disconnectAndWait(client, StepTimeoutMs));
    }

    // The DNS helper switches the default adapter, and with it the namespace's
    // resolver, to the tunnel's DNS server and back to the user's.
    void resolverFollowsTheDnsHelper()
    {
        QCOMPARE(answeringResolver(StepTimeoutMs), labValue("user-dns-address"));

        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QVERIFY2(connectClient(client, states, labParameters(NetworkProtocol::OpenVpnUdp, 1194)),
                 qPrintable(stateText(states, ConnectionState::Error)));
        // The tunnel alone does not change the resolver.
        QCOMPARE(answeringResolver(StepTimeoutMs), labValue("user-dns-address"));

        QCOMPARE(runDnsHelper(
                     {QStringLiteral("vpn"), LabSession::DefaultAdapterId + "@" + labValue("dns-address")}),
                 0);
        QCOMPARE(answeringResolver(StepTimeoutMs), labValue("dns-address"));
        // The name the DNS proxy blocks is one the tunnel's DNS knows.
        QCOMPARE(resolve(labValue("blocked-name"), StepTimeoutMs), QStringList{labValue("server-address")});

        QCOMPARE(runDnsHelper({QStringLiteral("reset")}), 0);
        QCOMPARE(answeringResolver(StepTimeoutMs), labValue("user-dns-address"));
        QVERIFY(disconnectAndWait(client, StepTimeoutMs));
    }
};

int main(int argc, char** argv)
{
    return LabTestProgram::run<TestLabEndToEnd>(argc, argv);
}

#include "test_lab_e2e.moc"

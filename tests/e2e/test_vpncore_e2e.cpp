#include "BackgroundSender.h"
#include "LabChecks.h"
#include "LabSession.h"
#include "LabTestProgram.h"
#include "LeakCounter.h"

#include "Deployment.h"
#include "FreePorts.h"
#include "GeneralSettings.h"
#include "LeakSelfTest.h"
#include "NetworkApi.h"
#include "PortTable.h"
#include "ServiceController.h"
#include "ServiceReply.h"
#include "ThreatLogModel.h"
#include "VpnClient.h"
#include "VpnCore.h"
#include "WireGuardAccountData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "host/ProcessSnapshot.h"
#include "host/ServiceDatabase.h"

#include <csignal>
#include <memory>
#include <vector>

namespace {

using namespace LabChecks;

const int ConnectTimeoutMs = 60000;
const int StepTimeoutMs = 20000;
const QString WireGuardTunnelAddress = QStringLiteral("10.66.0.2");

QString labValue(const char* key)
{
    return LabSession::value(QLatin1String(key));
}

QString readDeploymentKey(const QString& name)
{
    QFile file(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

Server labServer(const QString& ip, const QString& city)
{
    Server server;
    server.ip = ip;
    server.id = ip;
    server.countryCode = QStringLiteral("DE");
    server.city = city;
    server.name = QStringLiteral("de.orvane.lab");
    return server;
}

// The namespace's resolv.conf is a bind mount: written in place.
bool pointResolverAt(const QString& address)
{
    QFile file(QStringLiteral("/etc/resolv.conf"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QStringLiteral("nameserver %1\n").arg(address).toLatin1()) > 0;
}

bool killSwitchTableExists()
{
    QProcess nft;
    nft.start(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("tables")});
    return nft.waitForFinished(StepTimeoutMs) && nft.readAllStandardOutput().contains("orvane");
}

// The process of the running WireGuard tunnel service; 0 when there is none.
qint64 tunnelServiceProcessId()
{
    std::vector<host::ServiceRecord> services;
    host::ServiceDatabase().enumerate(&services, nullptr);
    for (const host::ServiceRecord& service : services) {
        if (service.processId > 0 && service.binaryPathName.find("wgkeeper.exe") != std::string::npos)
            return service.processId;
    }
    return 0;
}

// The child of parent that runs the program; 0 when there is none.
qint64 childProcessId(qint64 parent, const QString& program)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().simplified().split(' ')) {
            QFile command(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
            if (command.open(QIODevice::ReadOnly) && command.readAll().trimmed() == program.toLatin1())
                return child.toLongLong();
        }
    }
    return 0;
}

// Empty when nothing left the client namespace outside the tunnel, else what did.
QString leaks(LeakCounter& counter, const char* phase)
{
    const LeakCounter::Counts counts = counter.counts();
    if (counts.outside == 0 && counts.dns == 0)
        return QString();
    return QStringLiteral("%1: %2 packet(s) outside the tunnel, %3 DNS packet(s)")
        .arg(QLatin1String(phase))
        .arg(counts.outside)
        .arg(counts.dns);
}

} // namespace

// Runs inside the lab's client namespace: the VPN core with the real runner
// service, dns.exe, killswitch.exe, openvpn, stunnel and the WireGuard tunnel.
class TestVpnCoreEndToEnd : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_configFolder;
    std::unique_ptr<GeneralSettings> m_settings;
    std::unique_ptr<ServiceController> m_controller;
    std::unique_ptr<NetworkApi> m_api;
    std::unique_ptr<VpnCore> m_core;
    // The openvpn processes the runner service started for this test, newest last.
    QList<qint64> m_openVpnProcesses;

    void onServiceOutput(const QString& line)
    {
        const ServiceReply reply = ServiceReply::parse(line);
        if (reply.kind == ServiceReply::Kind::Started && reply.name == QLatin1String("openvpn"))
            m_openVpnProcesses.append(reply.processId);
    }

    // Waits for an openvpn started after the one given and ends it with SIGKILL.
    bool killNextOpenVpn(qint64* killed)
    {
        if (!QTest::qWaitFor(
                [&] { return !m_openVpnProcesses.isEmpty() && m_openVpnProcesses.last() != *killed; },
                ConnectTimeoutMs))
            return false;
        *killed = m_openVpnProcesses.last();
        return ::kill(pid_t(*killed), SIGKILL) == 0;
    }

    // The namespace's resolver follows the DNS helper, which runs after the state change.
    static bool resolverBecomes(const QString& address)
    {
        return QTest::qWaitFor([&] { return answeringResolver(2000) == address; }, StepTimeoutMs);
    }

    bool waitForCoreState(ConnectionState::Id state, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return m_core->connectionState() == state; }, timeoutMs);
    }

    QString clientError() const { return m_core->vpnConnectionInfo()->errorText(); }

    bool connectCore()
    {
        m_core->connectToVpn();
        return waitForCoreState(ConnectionState::Connected, ConnectTimeoutMs);
    }

    bool disconnectCore()
    {
        m_core->disconnectFromVpn();
        return waitForCoreState(ConnectionState::Disconnected, StepTimeoutMs);
    }

    // The user picks the lab's second server while connected: Connected on it.
    bool changeToSecondServer()
    {
        m_core->setVpnServerIp(labValue("second-server-address"), QStringLiteral("DE, Lab Two"));
        return QTest::qWaitFor(
            [&] {
                return m_core->connectionState() == ConnectionState::Connected && m_core->client() &&
                       m_core->client()->parameters().serverAddress == labValue("second-server-address");
            },
            ConnectTimeoutMs);
    }

    // The lab's server port, chosen without a port check.
    static int labPortIndex(NetworkProtocol::Value protocol)
    {
        if (protocol == NetworkProtocol::OpenVpnUdp)
            return int(PortTable::udpPorts().indexOf(1194));
        if (protocol == NetworkProtocol::OpenVpnTcp)
            return int(PortTable::tcpPorts().indexOf(1194));
        return 0;
    }

    void useProtocol(NetworkProtocol::Value protocol, int portIndex)
    {
        m_settings->setNetworkProtocol(protocol);
        if (protocol == NetworkProtocol::OpenVpnTcp)
            m_settings->setTcpPortIndex(portIndex);
        else
            m_settings->setUdpPortIndex(portIndex);
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder.path());
        GeneralSettings::Context context;
        context.wireGuardSupported = true;
        context.credentialKey = 42;
        context.translationsFolder = m_configFolder.path();
        m_settings = std::make_unique<GeneralSettings>(context);
        m_settings->setUserName(labValue("user"));
        m_settings->setPassword(labValue("password"));
        m_settings->setAutoReconnectionOnError(true);

        wireGuardAccountData().address = WireGuardTunnelAddress;
        wireGuardAccountData().privateKey = readDeploymentKey(QStringLiteral("wireguard-client.key"));
        wireGuardAccountData().serverPublicKey = readDeploymentKey(QStringLiteral("wireguard-server.pub"));
        QVERIFY(wireGuardAccountData().isComplete());

        m_controller = std::make_unique<ServiceController>(true);
        QSignalSpy connected(m_controller.get(), &ServiceController::connected);
        QVERIFY2(m_controller->isConnected() || connected.wait(StepTimeoutMs),
                 "The runner service is not reachable");

        // The lab backend beyond the client's network: reached through the tunnel
        // while connected, through the veth otherwise.
        m_api =
            std::make_unique<NetworkApi>(Deployment(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/deployment.ini")));
        connect(m_controller.get(), &ServiceController::processOutput, this,
                &TestVpnCoreEndToEnd::onServiceOutput);
    }

    void init()
    {
        m_settings->setAutoReconnectionOnError(true);
        m_settings->setKillswitchEnabled(false);
        m_settings->setAllowAccessToLocalDevices(true);
        m_settings->setDnsType(DnsType::ObtainAutomatically);
        m_core = std::make_unique<VpnCore>(m_api.get(), m_settings.get());
        m_core->setReconnectDelay(200);
        connect(m_controller.get(), &ServiceController::processOutput, m_core.get(),
                &VpnCore::onServiceControllerProcessOutput);
        m_core->onRequestServerListFinished(
            {labServer(labValue("server-address"), QStringLiteral("Lab")),
             labServer(labValue("second-server-address"), QStringLiteral("Lab Two"))});
        m_core->setVpnServerIp(labValue("server-address"), QStringLiteral("DE, Lab"));
    }

    // The next case starts from the user's DNS and no block, as a user would.
    void cleanup()
    {
        if (m_core->connectionState() != ConnectionState::Disconnected)
            disconnectCore();
        m_core->disableKillSwitch();
        QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableExists(), StepTimeoutMs);
        // The helper's queued runs go with the core: they must have run.
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->dnsController()->hasPendingJobs(), StepTimeoutMs);
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
        m_core.reset();
    }

    void cleanupTestCase()
    {
        m_api.reset();
        m_controller.reset();
        m_settings.reset();
        wireGuardAccountData().clear();
    }

    void connectsAndDisconnects_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("portIndex");
        QTest::newRow("udp") << int(NetworkProtocol::OpenVpnUdp) << int(PortTable::udpPorts().indexOf(1194));
        QTest::newRow("tcp, port auto") << int(NetworkProtocol::OpenVpnTcp) << 0;
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << 0;
        QTest::newRow("wireguard") << int(NetworkProtocol::WireGuard) << 0;
    }

    // Automatic DNS: the namespace's resolver is the tunnel's while connected and
    // the user's again after the end.
    void connectsAndDisconnects()
    {
        QFETCH(int, protocol);
        QFETCH(int, portIndex);
        useProtocol(NetworkProtocol::Value(protocol), portIndex);
        // The address without the VPN, which the self-test compares with.
        m_core->requestCurrentIpAddress(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_core->currentLocation()->ip(), labValue("client-address"), StepTimeoutMs);
        QSignalSpy states(m_core.get(), &VpnCore::connectionStateChanged);

        QVERIFY2(connectCore(), qPrintable(clientError()));
        // WireGuard reports Connected at its first handshake, which its routes
        // follow by a few milliseconds.
        QTRY_COMPARE_WITH_TIMEOUT(lookUpThroughTunnel(2000), QStringList{labValue("server-address")},
                                  StepTimeoutMs);
        if (protocol == NetworkProtocol::OpenVpnTcp) {
            QVERIFY(states.contains({QVariant::fromValue(ConnectionState::Preparing)}));
            const ushort port = m_core->client()->parameters().port;
            QVERIFY2(port != 0 && PortTable::tcpPorts().contains(port), qPrintable(QString::number(port)));
        }
        QVERIFY(resolverBecomes(labValue("dns-address")));
        // The self-test after Connected finds the protection on every protocol.
        LeakSelfTest* selfTest = m_core->leakSelfTest();
        QTRY_VERIFY_WITH_TIMEOUT(selfTest->status() != LeakSelfTest::Checking, ConnectTimeoutMs);
        QCOMPARE(selfTest->statusText(), QStringLiteral("Protected"));

        QElapsedTimer disconnecting;
        disconnecting.start();
        QVERIFY(disconnectCore());
        qInfo("User disconnect to Disconnected: %lld ms", disconnecting.elapsed());
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
    }

    // The tunnel service's name and files are free the moment a WireGuard tunnel
    // has ended: the next one comes up at once, after a user's end and after an error.
    void wireGuardConnectsAgainAtOnce()
    {
        useProtocol(NetworkProtocol::WireGuard, 0);
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QVERIFY(disconnectCore());
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QTRY_COMPARE_WITH_TIMEOUT(lookUpThroughTunnel(2000), QStringList{labValue("server-address")},
                                  StepTimeoutMs);

        // The tunnel's own end: its wireguard-go goes and the tunnel service reports
        // an error.
        const qint64 wireGuardGo = childProcessId(tunnelServiceProcessId(), QStringLiteral("wireguard-go"));
        QVERIFY(wireGuardGo > 0);
        QVERIFY(::kill(pid_t(wireGuardGo), SIGKILL) == 0);
        QVERIFY(waitForCoreState(ConnectionState::Disconnected, StepTimeoutMs));
        QVERIFY(!clientError().isEmpty());
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QTRY_COMPARE_WITH_TIMEOUT(lookUpThroughTunnel(2000), QStringList{labValue("server-address")},
                                  StepTimeoutMs);
    }

    // The tunnel service killed: its tunnel and its DNS servers go with its
    // process, and the resolver is the user's again.
    void killedWireGuardGivesTheResolverBack()
    {
        useProtocol(NetworkProtocol::WireGuard, 0);
        m_settings->setAutoReconnectionOnError(false);
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QVERIFY(resolverBecomes(labValue("dns-address")));
        const qint64 service = tunnelServiceProcessId();
        const qint64 wireGuardGo = childProcessId(service, QStringLiteral("wireguard-go"));
        QVERIFY(service > 0 && wireGuardGo > 0);

        QVERIFY(::kill(pid_t(service), SIGKILL) == 0);
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
        QTRY_VERIFY_WITH_TIMEOUT(!host::isProcessRunning(wireGuardGo), StepTimeoutMs);
        QVERIFY(waitForCoreState(ConnectionState::Disconnected, StepTimeoutMs));
    }

    void serverChangeEndsOnTheNewServer()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        m_settings->setKillswitchEnabled(true);
        QVERIFY2(connectCore(), qPrintable(clientError()));

        QVERIFY(changeToSecondServer());
        QCOMPARE(lookUpThroughTunnel(StepTimeoutMs), QStringList{labValue("server-address")});
        QVERIFY(resolverBecomes(labValue("dns-address")));
        QVERIFY(killSwitchTableExists());
        QVERIFY(disconnectCore());
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
        QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableExists(), StepTimeoutMs);
    }

    void killedOpenVpnReconnects()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        QVERIFY2(connectCore(), qPrintable(clientError()));
        qint64 killed = 0;
        QVERIFY(killNextOpenVpn(&killed));
        QVERIFY(waitForCoreState(ConnectionState::Reconnecting, StepTimeoutMs));
        QVERIFY2(waitForCoreState(ConnectionState::Connected, ConnectTimeoutMs), qPrintable(clientError()));
        QVERIFY(m_openVpnProcesses.last() != killed);
        QCOMPARE(lookUpThroughTunnel(StepTimeoutMs), QStringList{labValue("server-address")});
    }

    // Crashes without a Connected in between: the fourth ends the reconnections,
    // the block stays and the user is told.
    void fourCrashesInARowGiveUpWithTheBlockKept()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        m_settings->setKillswitchEnabled(true);
        // The user's DNS server lies in a private range, which "local" would let through.
        m_settings->setAllowAccessToLocalDevices(false);
        QSignalSpy event(m_core.get(), &VpnCore::killSwitchEventActivated);
        m_core->connectToVpn();
        qint64 killed = m_openVpnProcesses.isEmpty() ? 0 : m_openVpnProcesses.last();
        for (int crash = 1; crash <= 4; ++crash) {
            QVERIFY2(killNextOpenVpn(&killed), qPrintable(QStringLiteral("crash %1").arg(crash)));
            if (crash < 4)
                QVERIFY(waitForCoreState(ConnectionState::Reconnecting, StepTimeoutMs));
        }
        QVERIFY(waitForCoreState(ConnectionState::Disconnected, StepTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(event.size(), 1, StepTimeoutMs);
        QTest::qWait(1000);
        QCOMPARE(m_core->connectionState(), ConnectionState::Disconnected);
        QVERIFY(killSwitchTableExists());
        // The block holds: the user's DNS server outside the tunnel is out of reach.
        QVERIFY(answeringResolver(3000) != labValue("user-dns-address"));
        // The page shows why, and "Restore Internet" closes the event.
        QVERIFY(m_core->internetBlocked());
        QCOMPARE(m_core->internetBlockReason(),
                 QStringLiteral("the VPN program stopped four times in a row"));
        QVERIFY(m_core->internetBlockServer().contains(labValue("server-address")));
        QVERIFY(!m_core->internetBlockTime().isEmpty());

        m_core->disableKillSwitch();
        QVERIFY(!m_core->internetBlocked());
        QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableExists(), StepTimeoutMs);
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
    }

    void selfTestFindsProtectionAndLeaks_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("dnsType");
        QTest::addColumn<bool>("killSwitch");
        QTest::addColumn<QString>("leak");
        QTest::addColumn<QString>("leakText");
        const int udp = NetworkProtocol::OpenVpnUdp;
        QTest::newRow("tunnel DNS, kill switch table removed")
            << udp << int(DnsType::ObtainAutomatically) << true << "kill switch"
            << "Leak found: Kill switch";
        QTest::newRow("tunnel DNS, DNS forced outside the tunnel")
            << udp << int(DnsType::ObtainAutomatically) << false << "DNS"
            << "Leak found: DNS";
        // Tunnel DNS on every protocol: connectsAndDisconnects.
        const QList<QPair<const char*, int>> protocols{{"udp", NetworkProtocol::OpenVpnUdp},
                                                       {"tcp", NetworkProtocol::OpenVpnTcp},
                                                       {"stealth", NetworkProtocol::Stealth},
                                                       {"wireguard", NetworkProtocol::WireGuard}};
        for (const auto& protocol : protocols) {
            QTest::addRow("%s, custom servers", protocol.first)
                << protocol.second << int(DnsType::UseCustomAddresses) << false << QString() << QString();
            QTest::addRow("%s, DNS proxy", protocol.first)
                << protocol.second << int(DnsType::Proxy) << false << QString() << QString();
        }
    }

    // The self-test after Connected finds the protection; after the lab is made
    // to leak by hand, a new run names the leak.
    void selfTestFindsProtectionAndLeaks()
    {
        QFETCH(int, protocol);
        QFETCH(int, dnsType);
        QFETCH(bool, killSwitch);
        QFETCH(QString, leak);
        QFETCH(QString, leakText);
        useProtocol(NetworkProtocol::Value(protocol), labPortIndex(NetworkProtocol::Value(protocol)));
        m_settings->setKillswitchEnabled(killSwitch);
        m_settings->setUseCustomDnsServerAddresses({labValue("custom-dns-address")});
        m_settings->setDnsType(DnsType::Value(dnsType));
        m_core->requestCurrentIpAddress(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_core->currentLocation()->ip(), labValue("client-address"), StepTimeoutMs);

        LeakSelfTest* selfTest = m_core->leakSelfTest();
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QCOMPARE(selfTest->status(), int(LeakSelfTest::Checking));
        QTRY_VERIFY_WITH_TIMEOUT(selfTest->status() != LeakSelfTest::Checking, ConnectTimeoutMs);
        QCOMPARE(selfTest->statusText(), QStringLiteral("Protected"));
        if (leak.isEmpty())
            return;

        if (leak == QLatin1String("DNS")) {
            QVERIFY(pointResolverAt(labValue("user-dns-address")));
        } else {
            QProcess nft;
            nft.start(QStringLiteral("nft"), {QStringLiteral("delete"), QStringLiteral("table"),
                                              QStringLiteral("inet"), QStringLiteral("orvane_killswitch")});
            QVERIFY(nft.waitForFinished(StepTimeoutMs) && nft.exitCode() == 0);
        }
        m_core->checkForLeaks();
        QCOMPARE(selfTest->status(), int(LeakSelfTest::Checking));
        QTRY_VERIFY_WITH_TIMEOUT(selfTest->status() != LeakSelfTest::Checking, ConnectTimeoutMs);
        QCOMPARE(selfTest->statusText(), leakText);
    }

    // With the kill switch on, nothing but the VPN server is reached outside the
    // tunnel from the block's set-up to the user closing the kill switch event,
    // while a sender keeps trying the user's DNS server, a host beyond the
    // client's network and an address of no lab; the server's side counts what
    // arrives on the veth. The block is up before the tunnel program starts.
    void killSwitchLetsNothingLeak()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        m_settings->setKillswitchEnabled(true);
        // The whole lab lies in private ranges, which "local" would let through.
        m_settings->setAllowAccessToLocalDevices(false);
        LeakCounter counter({labValue("server-address"), labValue("second-server-address")});
        QVERIFY2(counter.isValid(), qPrintable(counter.errorText()));
        const BackgroundSender sender({labValue("user-dns-address") + QStringLiteral(":53"),
                                       labValue("lab-host-address") + QStringLiteral(":9"),
                                       QStringLiteral("192.0.2.1:53")});
        QSignalSpy states(m_core.get(), &VpnCore::connectionStateChanged);
        QSignalSpy event(m_core.get(), &VpnCore::killSwitchEventActivated);

        // Counting starts when the block is in force: the tool's last queued run
        // has put it up (a new core may first lift an old one).
        const int tunnelsBefore = m_openVpnProcesses.size();
        int tunnelsAtBlock = -1;
        QObject countStart;
        KillSwitchController* block = m_core->killSwitchController();
        connect(block, &KillSwitchController::killSwitchFinished, &countStart, [&](bool ok) {
            if (ok && block->isSettled() && block->isEnabled() && tunnelsAtBlock < 0 && counter.reset())
                tunnelsAtBlock = m_openVpnProcesses.size() - tunnelsBefore;
        });
        m_core->connectToVpn();
        QVERIFY(QTest::qWaitFor(
            [&] { return states.contains({QVariant::fromValue(ConnectionState::Connecting)}); },
            ConnectTimeoutMs));
        QCOMPARE(tunnelsAtBlock, 0);
        QCOMPARE(leaks(counter, "connecting"), QString());

        QVERIFY2(waitForCoreState(ConnectionState::Connected, ConnectTimeoutMs), qPrintable(clientError()));
        QVERIFY(resolverBecomes(labValue("dns-address")));
        QCOMPARE(leaks(counter, "connected"), QString());

        qint64 killed = 0;
        QVERIFY(killNextOpenVpn(&killed));
        QVERIFY(waitForCoreState(ConnectionState::Reconnecting, StepTimeoutMs));
        QCOMPARE(leaks(counter, "tunnel program killed"), QString());
        QVERIFY2(waitForCoreState(ConnectionState::Connected, ConnectTimeoutMs), qPrintable(clientError()));
        QCOMPARE(leaks(counter, "reconnected"), QString());

        QVERIFY(changeToSecondServer());
        QCOMPARE(leaks(counter, "server changed"), QString());

        for (int crash = 1; crash <= 4; ++crash)
            QVERIFY2(killNextOpenVpn(&killed), qPrintable(QStringLiteral("crash %1").arg(crash)));
        QTRY_COMPARE_WITH_TIMEOUT(event.size(), 1, StepTimeoutMs);
        QCOMPARE(m_core->connectionState(), ConnectionState::Disconnected);
        // The resolver tries the user's DNS server again, in vain.
        QVERIFY(answeringResolver(3000) != labValue("user-dns-address"));
        QCOMPARE(leaks(counter, "given up"), QString());
        QVERIFY(sender.rounds() > 0);

        // The user closes the event: the sender's packets arrive again.
        m_core->disableKillSwitch();
        QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableExists(), StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(counter.counts().outside > 0 && counter.counts().dns > 0, StepTimeoutMs);
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
    }

    // A block left from an earlier run (the machine was switched off while it held)
    // goes when the runner service starts, which lifts it before it serves anyone.
    void runnerServiceStartLeavesNoBlock()
    {
        QSignalSpy done(m_core->killSwitchController(), &KillSwitchController::killSwitchFinished);
        m_core->killSwitchController()->activate(QString(), labValue("server-address"), false, {});
        QVERIFY(done.wait(StepTimeoutMs));
        QVERIFY(killSwitchTableExists());

        // A second instance of the service, beside the lab's, on a port of its own.
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANE_RUNNER_PORT"), QString::number(findFreePortRun(1)));
        runner.setProcessEnvironment(environment);
        runner.start(QCoreApplication::applicationDirPath() + QStringLiteral("/runner-service.exe"),
                     QStringList());
        QVERIFY(runner.waitForStarted());
        const bool lifted = QTest::qWaitFor([] { return !killSwitchTableExists(); }, StepTimeoutMs);
        runner.terminate();
        QVERIFY(runner.waitForFinished(StepTimeoutMs));
        QVERIFY(lifted);
    }

    void customDnsServersWhileConnected()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        m_settings->setUseCustomDnsServerAddresses({labValue("dns-address")});
        m_settings->setDnsType(DnsType::UseCustomAddresses);
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QVERIFY(resolverBecomes(labValue("dns-address")));
        QVERIFY(disconnectCore());
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
    }

    // The proxy starts in front of the tunnel's DNS server, answers the namespace's
    // resolver and reports a blocked name once; the threat log counts it and lets it
    // through once allowed.
    void proxyDnsReportsAThreatOnce()
    {
        useProtocol(NetworkProtocol::OpenVpnUdp, int(PortTable::udpPorts().indexOf(1194)));
        m_settings->setDnsType(DnsType::Proxy);
        DnsProxyController* proxy = m_core->dnsProxyController();
        QSignalSpy threats(proxy, &DnsProxyController::newThreatDetected);
        ThreatLogModel threatLog(m_configFolder.filePath(QStringLiteral("threat-log.json")));
        connect(proxy, &DnsProxyController::domainBlocked, &threatLog, &ThreatLogModel::addBlocked);
        connect(&threatLog, &ThreatLogModel::allowRequested, m_core->dnsController(),
                &DnsController::allowName);
        connect(m_core->dnsController(), &DnsController::allowFinished, &threatLog,
                &ThreatLogModel::onAllowFinished);
        QVERIFY2(connectCore(), qPrintable(clientError()));
        QTRY_VERIFY_WITH_TIMEOUT(proxy->isRunning(), StepTimeoutMs);
        QVERIFY(resolverBecomes(labValue("dns-address")));

        const QStringList refused = resolve(labValue("blocked-name"), StepTimeoutMs);
        QVERIFY2(refused != QStringList{labValue("server-address")}, qPrintable(refused.join(',')));
        resolve(labValue("blocked-name"), StepTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(threats.size(), 1, StepTimeoutMs);
        QCOMPARE(threats.first().first().toString(), labValue("blocked-name"));
        QTest::qWait(1500);
        QCOMPARE(threats.size(), 1);

        // The threat log has every hit; after "Allow" the name resolves, with no reconnect.
        QCOMPARE(threatLog.totalCount(), 1);
        QCOMPARE(threatLog.records().first().domain, labValue("blocked-name"));
        // Both lookups count, also when they fall within one second (two identical log lines).
        QVERIFY(threatLog.records().first().count >= 2);
        QVERIFY(threatLog.allow(labValue("blocked-name")));
        QTRY_VERIFY_WITH_TIMEOUT(threatLog.records().first().allowed, StepTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(resolve(labValue("blocked-name"), 2000),
                                  QStringList{labValue("server-address")}, StepTimeoutMs);

        QVERIFY(disconnectCore());
        QTRY_VERIFY_WITH_TIMEOUT(!proxy->isRunning(), StepTimeoutMs);
        QVERIFY(resolverBecomes(labValue("user-dns-address")));
    }
};

int main(int argc, char** argv)
{
    return LabTestProgram::run<TestVpnCoreEndToEnd>(argc, argv, [](LabSession& lab) {
        const bool started = lab.startWireGuardServer(WireGuardTunnelAddress) &&
                             lab.startBackend(QStringLiteral(LAB_BACKEND_PROGRAM),
                                              lab.labValue(QStringLiteral("lab-host-address")));
        return started ? QString() : lab.errorText();
    });
}

#include "test_vpncore_e2e.moc"

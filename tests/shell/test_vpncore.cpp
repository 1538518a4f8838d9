/*
 * Exercises VpnCore, the connection state machine, on the CoreTest Fixture: StandInClient objects
 * take the tunnel program's place, report states or end with an exit code, and fixture.service
 * records the helper commands for killswitch.exe and dns.exe and can hold or answer them. Settings
 * are changed on the fixture before start() builds the core. The tests cover state reports and
 * reconnection after crashes, the kill switch block across crashes, user disconnects, server
 * changes, port checks and split tunnelling, and the DNS jobs sent for each DNS choice and around
 * a server change. They also cover clearing protection left by an earlier run, handling the public
 * address reply, and choosing a server by country, directly or by ping order.
 */
#include "CoreFixture.h"

#include "LogCapture.h"
#include "MultiPing.h"
#include "PortChecker.h"

#include <QMetaEnum>

using namespace CoreTest;

namespace {

// QMetaEnum::keyToValue returns -1 for an unknown key, so a misspelt state in the data rows turns
// into -1 cast to Id rather than failing.
ConnectionState::Id stateNamed(const QString& name)
{
    return ConnectionState::Id(
        QMetaEnum::fromType<ConnectionState::Id>().keyToValue(name.toLatin1().constData()));
}

// Turns the first argument of each recorded connectionStateChanged back into its name, so
// announced sequences compare as text.
QStringList stateNames(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& arguments : spy)
        names.append(ConnectionState::name(arguments.at(0).value<ConnectionState::Id>()));
    return names;
}

} // namespace

class TestVpnCore : public QObject
{
    Q_OBJECT

private slots:
    // Reports of a connected client, each "State[:text[:critical]]", and what the
    // core announces for them.
    void stateReports_data()
    {
        QTest::addColumn<QStringList>("reports");
        // announced lists the states the core emits, in order; an empty list means nothing is
        // emitted.
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("logLine");

        // A second Connected while connected emits nothing and is logged as a repeat.
        QTest::newRow("repeated state") << QStringList{"Connected"} << QStringList() << ""
                                        << "VpnCore: Already in ''Connected'' state";
        // A critical Error is announced as Disconnected, while its text is kept in the connection
        // info.
        QTest::newRow("error announced as disconnected")
            << QStringList{"Error:Adapter lost:critical"} << QStringList{"Disconnected"} << "Adapter lost"
            << "VpnCore: State set to 'Error', error text: 'Adapter lost'";
        // The same client's Disconnected after the error is not announced a second time.
        QTest::newRow("error, then the same client's end")
            << QStringList{"Error:Adapter lost:critical", "Disconnected"} << QStringList{"Disconnected"}
            << "Adapter lost"
            << "VpnCore: Already in ''Disconnected'' state";
        // A normal end passes both states through unchanged.
        QTest::newRow("orderly end") << QStringList{"Disconnecting", "Disconnected"}
                                     << QStringList{"Disconnecting", "Disconnected"} << ""
                                     << "VpnCore: ========== DISCONNECTED ==========";
        // Unknown is announced as Disconnected.
        QTest::newRow("unknown") << QStringList{"Unknown"} << QStringList{"Disconnected"} << ""
                                 << "VpnCore: ========== UNKNOWN ==========";
        // An unrequested end with exit code 0: the client asks for a reconnection
        // that the core does not schedule, so the core stays down.
        QTest::newRow("reconnecting without a scheduled attempt")
            << QStringList{"Disconnected", "Reconnecting::critical"} << QStringList{"Disconnected"} << ""
            << "VpnCore: No reconnection scheduled, staying in 'Disconnected'";
    }

    void stateReports()
    {
        QFETCH(QStringList, reports);
        QFETCH(QStringList, announced);
        QFETCH(QString, errorText);
        QFETCH(QString, logLine);
        // The connection is made first and the log capture and spy after it, so they see just the
        // reports below.
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        QVERIFY(fixture.connect());
        LogCapture log;
        QSignalSpy states(core, &VpnCore::connectionStateChanged);

        for (const QString& report : reports) {
            const QStringList parts = report.split(':');
            // parts.value gives an empty string past the end: "Connected" has no text and is not
            // critical, while "Reconnecting::critical" has empty text and is critical.
            fixture.client()->report(stateNamed(parts.at(0)), parts.value(1), parts.value(2) == "critical");
        }
        QCOMPARE(stateNames(states), announced);
        QCOMPARE(core->vpnConnectionInfo()->errorText(), errorText);
        // The connection survives just the repeated-state row, the one with nothing announced.
        QCOMPARE(core->vpnConnected(), announced.isEmpty());
        QVERIFY2(log.lines().contains(logLine), qPrintable(log.lines().join('\n')));
        // None of these ends asks for another attempt.
        QTest::qWait(4 * ReconnectDelayMs);
        // Four reconnect delays of waiting give a wrongly scheduled reconnection time to create a
        // second client.
        QCOMPARE(fixture.clients.size(), 1);
        if (!announced.isEmpty())
            QCOMPARE(core->connectionState(), ConnectionState::Disconnected);
    }

    void fourCrashesInARowGiveUpAndKeepTheBlock()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        VpnCore* core = fixture.start();
        QSignalSpy events(core, &VpnCore::killSwitchEventActivated);
        QVERIFY(fixture.connect());
        LogCapture log;

        // endProgram(1) is a crash. After crashes 1 to 3 the core is Reconnecting, and a new
        // client appears and is asked to connect once; the fourth crash gets no new client.
        for (int crash = 1; crash <= 4; ++crash) {
            fixture.client()->endProgram(1);
            if (crash < 4) {
                QCOMPARE(core->connectionState(), ConnectionState::Reconnecting);
                QVERIFY(fixture.waitForClients(crash + 1));
                QCOMPARE(fixture.client()->connectCalls, 1);
            }
        }
        // Attempts are numbered 1 to 3 in the log; there is no fourth.
        for (int attempt = 1; attempt <= 3; ++attempt)
            QVERIFY(
                log.contains(QtInfoMsg, QStringLiteral("VpnCore: Going to reconnection...%1").arg(attempt)));
        QVERIFY(log.contains(QtCriticalMsg, "VpnCore: Can't reconnect after 3 attempts..."));
        QTest::qWait(4 * ReconnectDelayMs);
        // Four clients: the first plus three reconnections.
        QCOMPARE(fixture.clients.size(), 4);
        QCOMPARE(core->connectionState(), ConnectionState::Disconnected);

        // The block stayed through every attempt and stays now; the user is told.
        const QString enable = killSwitchEnable("10.0.0.1");
        // One enable per client and no disable between them.
        QCOMPARE(fixture.commandsFor("killswitch.exe"), QStringList({enable, enable, enable, enable}));
        // One event, raised when the core gives up, not one per crash.
        QCOMPARE(events.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, "VpnCore: ========== KILL SWITCH EVENT! =========="));
        QVERIFY(core->internetBlocked());
        QCOMPARE(core->internetBlockReason(), QStringLiteral("the VPN program stopped four times in a row"));
        QVERIFY(core->internetBlockServer().contains(QStringLiteral("10.0.0.1")));
        // Made after the block is up, so it counts the lift alone.
        QSignalSpy blockChanges(core, &VpnCore::internetBlockChanged);
        core->disableKillSwitch();
        QVERIFY(fixture.service->waitForCommand(killSwitchDisable()));
        QVERIFY(!core->internetBlocked());
        QCOMPARE(blockChanges.count(), 1);
    }

    void aCrashAfterConnectedCountsFromOne()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        QVERIFY(fixture.connect());
        LogCapture log;
        // First crash: attempt 1 starts a second client.
        fixture.client()->endProgram(1);
        QVERIFY(fixture.waitForClients(2));
        // Reporting Connected resets the attempt count, so the next crash is attempt 1 again, not
        // 2.
        fixture.client()->report(ConnectionState::Connected);
        fixture.client()->endProgram(1);
        QVERIFY(fixture.waitForClients(3));
        QCOMPARE(log.count(QtInfoMsg, "VpnCore: Going to reconnection...1"), 2);
        QVERIFY(!log.contains(QtInfoMsg, "VpnCore: Going to reconnection...2"));
        // The third client has been asked to connect and the core waits in Connecting.
        QCOMPARE(core->connectionState(), ConnectionState::Connecting);
    }

    void crashWithReconnectionOffKeepsTheBlock()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        // With reconnection off a crash ends the connection at once.
        fixture.settings->setAutoReconnectionOnError(false);
        VpnCore* core = fixture.start();
        QSignalSpy events(core, &VpnCore::killSwitchEventActivated);
        QVERIFY(fixture.connect());
        fixture.client()->endProgram(1);
        QCOMPARE(core->connectionState(), ConnectionState::Disconnected);
        // The kill switch event fires straight away rather than after retries.
        QCOMPARE(events.count(), 1);
        QCOMPARE(core->internetBlockReason(), QStringLiteral("the connection ended unexpectedly"));
        QTest::qWait(4 * ReconnectDelayMs);
        QCOMPARE(fixture.clients.size(), 1);
        // The block from the first connection is the one kept; nothing lifts it.
        QCOMPARE(fixture.commandsFor("killswitch.exe"), QStringList{killSwitchEnable("10.0.0.1")});
        // A new attempt puts its own block up: the old event is over.
        core->connectToVpn();
        QVERIFY(!core->internetBlocked());
    }

    // "Restore my network" lifted the kept block from outside: the notice goes with
    // it, and closing the event finds nothing left to lift.
    void blockLiftedFromOutsideEndsTheNotice()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        fixture.settings->setAutoReconnectionOnError(false);
        VpnCore* core = fixture.start();
        QVERIFY(fixture.connect());
        fixture.client()->endProgram(1);
        QVERIFY(core->internetBlocked());

        // forgetBlock plays the outside lift: the controller is disabled and the core stops
        // reporting a block.
        core->killSwitchController()->forgetBlock();
        QVERIFY(!core->killSwitchController()->isEnabled());
        QVERIFY(!core->internetBlocked());
        core->disableKillSwitch();
        QTest::qWait(4 * ReconnectDelayMs);
        // Still a single enable: closing the event sent no disable, with no block left to lift.
        QCOMPARE(fixture.commandsFor("killswitch.exe"), QStringList{killSwitchEnable("10.0.0.1")});
    }

    // The block is requested before the tunnel program and in place before it starts.
    void theTunnelStartsOnceTheBlockIsUp_data()
    {
        // toolExitCode is the exit code carried in the killswitch.exe finished reply.
        QTest::addColumn<int>("toolExitCode");
        QTest::newRow("block up") << 0;
        QTest::newRow("tool fails") << 1;
    }

    void theTunnelStartsOnceTheBlockIsUp()
    {
        QFETCH(int, toolExitCode);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        fixture.settings->setAllowAccessToLocalDevices(false);
        // holdKillSwitch keeps the service from answering killswitch.exe, so the test decides when
        // the block is up.
        fixture.holdKillSwitch = true;
        VpnCore* core = fixture.start();
        QSignalSpy states(core, &VpnCore::connectionStateChanged);
        core->connectToVpn();
        QVERIFY(fixture.service->waitForCommand(killSwitchEnable("10.0.0.1", "")));
        // Without an answer the core waits in Preparing.
        QCOMPARE(core->connectionState(), ConnectionState::Preparing);
        QTest::qWait(200);
        // 200 ms without an answer creates no client: the tunnel waits for the block.
        QVERIFY(fixture.clients.isEmpty());

        // The second field of finished is the exit code, taken from the data row.
        fixture.service->reply(QStringLiteral("started:7,0,killswitch"));
        fixture.service->reply(QStringLiteral("finished:7,%1,killswitch").arg(toolExitCode));
        if (toolExitCode == 0) {
            QVERIFY(fixture.waitForClients(1));
            QCOMPARE(fixture.client()->connectCalls, 1);
            // Connecting follows Preparing just after the successful block.
            QCOMPARE(stateNames(states), QStringList({"Preparing", "Connecting"}));
        } else {
            // A failed block ends the attempt with an error and no tunnel.
            QVERIFY(fixture.waitForState(ConnectionState::Disconnected));
            QCOMPARE(core->vpnConnectionInfo()->errorText(),
                     QStringLiteral("The kill switch could not be enabled"));
            QVERIFY(fixture.clients.isEmpty());
        }
    }

    void userDisconnectLiftsTheBlock()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        VpnCore* core = fixture.start();
        QSignalSpy events(core, &VpnCore::killSwitchEventActivated);
        QVERIFY(fixture.connect());
        core->disconnectFromVpn();
        // The client is asked to disconnect once.
        QCOMPARE(fixture.client()->disconnectCalls, 1);
        // However openvpn ends, the user asked for it: no reconnection.
        fixture.client()->endProgram(1);
        // The block is lifted once the tunnel has ended.
        QVERIFY(fixture.service->waitForCommand(killSwitchDisable()));
        QCOMPARE(fixture.commandsFor("killswitch.exe"),
                 QStringList({killSwitchEnable("10.0.0.1"), killSwitchDisable()}));
        QTest::qWait(4 * ReconnectDelayMs);
        QCOMPARE(fixture.clients.size(), 1);
        // No kill switch event for an end the user asked for.
        QCOMPARE(events.count(), 0);
        QCOMPARE(core->connectionState(), ConnectionState::Disconnected);
    }

    // A disconnect whose end is never reported (the runner service went away)
    // still ends, and as the user's end.
    void aDisconnectWithoutAReportedEndStillEnds()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        VpnCore* core = fixture.start();
        // The client never reports its end, so the core has to end on its own after 200 ms.
        core->setDisconnectTimeout(200);
        QVERIFY(fixture.connect());
        // QPointer turns null when the client object is deleted, which shows the core let it go.
        const QPointer<StandInClient> client = fixture.client();
        core->disconnectFromVpn();
        // The state stays Disconnecting until the timeout runs out.
        QCOMPARE(core->connectionState(), ConnectionState::Disconnecting);
        QVERIFY(fixture.waitForState(ConnectionState::Disconnected));
        QVERIFY(!client);
        // As with a reported user's end, the block is lifted.
        QVERIFY(fixture.service->waitForCommand(killSwitchDisable()));
    }

    // Disconnect while the port check runs: no client is ever made.
    void disconnectDuringThePortCheck_data()
    {
        QTest::addColumn<bool>("killSwitch");
        // toolCommands is what killswitch.exe receives once the run settles.
        QTest::addColumn<QStringList>("toolCommands");
        QTest::newRow("without kill switch") << false << QStringList();
        // With the kill switch the block goes up for the chosen server before the port check and
        // comes down at the disconnect.
        QTest::newRow("with kill switch")
            << true << QStringList({killSwitchEnable("127.0.0.1"), killSwitchDisable()});
    }

    void disconnectDuringThePortCheck()
    {
        QFETCH(bool, killSwitch);
        QFETCH(QStringList, toolCommands);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(killSwitch);
        // TCP on the first port with a loopback server makes connectToVpn start a port check
        // before a client exists.
        fixture.settings->setNetworkProtocol(NetworkProtocol::OpenVpnTcp);
        fixture.settings->setTcpPortIndex(0);
        VpnCore* core = fixture.start();
        core->setVpnServerIp(QStringLiteral("127.0.0.1"), QStringLiteral("Local"));
        QSignalSpy states(core, &VpnCore::connectionStateChanged);
        LogCapture log;

        core->connectToVpn();
        QCOMPARE(core->connectionState(), ConnectionState::Preparing);
        core->disconnectFromVpn();
        // The core goes from Preparing straight to Disconnected, with no Connecting.
        QCOMPARE(stateNames(states), QStringList({"Preparing", "Disconnected"}));
        QTest::qWait(500);
        QVERIFY(fixture.clients.isEmpty());
        // No PortChecker child is left behind.
        QVERIFY(core->findChildren<PortChecker*>().isEmpty());
        // QTRY because helper commands arrive asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.commandsFor("killswitch.exe"), toolCommands, WaitMs);
    }

    void serverChoiceWhileDisconnectingWaitsForTheEnd()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        VpnCore* core = fixture.start();
        QVERIFY(fixture.connect());
        core->disconnectFromVpn();
        // The server changes while the old tunnel is still ending.
        core->setVpnServerIp(QStringLiteral("10.0.0.2"), QStringLiteral("DE, Hamburg"));
        // Choosing a server sends no second disconnect request.
        QCOMPARE(fixture.client()->disconnectCalls, 1);
        QCOMPARE(core->connectionState(), ConnectionState::Disconnecting);

        // The clean end finishes the disconnect and starts a connection to the new server.
        fixture.client()->endProgram(0);
        QCOMPARE(core->connectionState(), ConnectionState::Disconnected);
        QVERIFY(fixture.waitForClients(2));
        QCOMPARE(fixture.client()->parameters().serverAddress, QStringLiteral("10.0.0.2"));
        // The block went from one server to the other without being lifted.
        QCOMPARE(fixture.commandsFor("killswitch.exe"),
                 QStringList({killSwitchEnable("10.0.0.1"), killSwitchEnable("10.0.0.2")}));
    }

    // The ranges split tunnelling keeps outside reach the tunnel and the block; an
    // entry that would take the server out stays inside. A change while connected
    // reconnects, one while split tunnelling is off does not.
    void splitTunnelingReachesTheTunnelAndTheBlock()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setKillswitchEnabled(true);
        fixture.settings->setSplitTunnelingEnabled(true);
        // A single address, a range holding the connected server, and text that is not an address.
        fixture.settings->setSplitTunnelingIpList({"10.77.0.7", "10.0.0.0/24", "not an address"});
        VpnCore* core = fixture.start();
        LogCapture log;
        QVERIFY(fixture.connect());
        const auto rangesOf = [](const ConnectionParameters& parameters) {
            QStringList texts;
            for (const Ipv4Range& range : parameters.excludedRanges())
                texts << range.toString();
            return texts;
        };
        // The single address becomes a /32 range; the other two stay inside the tunnel and are
        // logged.
        QCOMPARE(rangesOf(fixture.client()->parameters()), QStringList{"10.77.0.7/32"});
        QVERIFY(log.contains(
            QtWarningMsg,
            "VpnCore: Split tunnelling entries kept inside the tunnel: 10.0.0.0/24, not an address"));

        // A new list while connected makes the core disconnect and reconnect with it.
        fixture.settings->setSplitTunnelingIpList({"10.77.0.0/28"});
        QCOMPARE(fixture.client()->disconnectCalls, 1);
        fixture.client()->endProgram(0);
        QVERIFY(fixture.waitForClients(2));
        // The second client gets the new range as given.
        QCOMPARE(rangesOf(fixture.client()->parameters()), QStringList{"10.77.0.0/28"});
        fixture.client()->report(ConnectionState::Connected);

        // Turning split tunnelling off while connected also reconnects, now with no ranges.
        fixture.settings->setSplitTunnelingEnabled(false);
        QCOMPARE(fixture.client()->disconnectCalls, 1);
        fixture.client()->endProgram(0);
        QVERIFY(fixture.waitForClients(3));
        QVERIFY(rangesOf(fixture.client()->parameters()).isEmpty());
        fixture.client()->report(ConnectionState::Connected);
        // With split tunnelling off a list change sends no disconnect.
        fixture.settings->setSplitTunnelingIpList({"10.77.0.9"});
        QCOMPARE(fixture.client()->disconnectCalls, 0);

        // The first two enables carry the excluded range in quotes after the server; the third
        // carries none.
        QCOMPARE(
            fixture.commandsFor("killswitch.exe"),
            QStringList({killSwitchEnable("10.0.0.1") + " \"10.77.0.7/32\"",
                         killSwitchEnable("10.0.0.1") + " \"10.77.0.0/28\"", killSwitchEnable("10.0.0.1")}));
        QCOMPARE(core->connectionState(), ConnectionState::Connected);
    }

    // The user's DNS is captured anew at every attempt; after a server change the
    // "user" run may not have restored it yet, and what the adapters hold then is
    // the VPN's.
    void userDnsSurvivesAServerChange()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        // userJob restores the adapters' own servers; vpnJob sets the VPN's server, each argument
        // ending in a comma.
        const QString userJob = dnsJob("user", {ethernetId + "@192.168.1.1", wifiId + "@9.9.9.9"});
        const QString vpnJob = dnsJob("vpn", {ethernetId + "@172.16.0.1,", wifiId + "@172.16.0.1,"});
        QVERIFY(fixture.connect());
        // Connecting sends the VPN job.
        QVERIFY(fixture.service->waitForCommand(vpnJob));
        // What the helper would have done.
        QVERIFY(fixture.host().setNameServer(ethernetId, "172.16.0.1"));
        QVERIFY(fixture.host().setNameServer(wifiId, "172.16.0.1"));

        // From here dns.exe gets no answer, so the user job started by the server change stays
        // unfinished.
        fixture.holdDns = true;
        core->setVpnServerIp(QStringLiteral("10.0.0.2"), QStringLiteral("DE, Hamburg"));
        fixture.client()->endProgram(0);
        // The clean end of the old tunnel sends the user job.
        QVERIFY(fixture.service->waitForCommand(userJob));
        QVERIFY(fixture.waitForClients(2));
        fixture.client()->pushDns(QStringLiteral("172.16.0.1"));
        fixture.client()->report(ConnectionState::Connected);
        // The second attempt still captures the user's servers, not the VPN's that the adapters
        // hold.
        QCOMPARE(fixture.core->dnsController()->userDnsArguments(),
                 QStringList({ethernetId + "@192.168.1.1", wifiId + "@9.9.9.9"}));

        // The next run starts only when the one before it has ended.
        QTest::qWait(200);
        // Held behind the unfinished user run, the second VPN job has not been sent yet.
        QCOMPARE(fixture.commandsFor("dns.exe").count(vpnJob), 1);
        // Answering the held run releases the second VPN job.
        fixture.service->reply(QStringLiteral("finished:77,0,dns"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.commandsFor("dns.exe").count(vpnJob), 2, WaitMs);
        fixture.holdDns = false;
        // Hold is off and the second VPN job answered, so later runs go through.
        fixture.service->reply(QStringLiteral("finished:78,0,dns"));

        core->disconnectFromVpn();
        fixture.client()->endProgram(0);
        // Disconnecting sends the user job a second time, and it is the last command.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.commandsFor("dns.exe").count(userJob), 2, WaitMs);
        QCOMPARE(fixture.commandsFor("dns.exe").last(), userJob);
    }

    void dnsJobsForEachDnsChoice_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("dnsType");
        QTest::addColumn<QString>("pushed");
        QTest::addColumn<QString>("servers");

        const int udp = NetworkProtocol::OpenVpnUdp;
        const int wireGuard = NetworkProtocol::WireGuard;
        // Automatic uses the pushed server.
        QTest::newRow("automatic") << udp << int(DnsType::ObtainAutomatically) << "172.16.0.1"
                                   << "172.16.0.1";
        // Custom uses the configured addresses in place of the pushed ones.
        QTest::newRow("custom") << udp << int(DnsType::UseCustomAddresses) << "1.1.1.1,8.8.8.8"
                                << "1.1.1.1,8.8.8.8";
        // The tunnel address, whatever the tunnel pushed: it makes the helper start the proxy.
        QTest::newRow("proxy") << udp << int(DnsType::Proxy) << "127.0.0.1"
                               << "10.8.0.6";
        // WireGuard automatic sends no DNS job at all, not even the restore.
        QTest::newRow("WireGuard automatic") << wireGuard << int(DnsType::ObtainAutomatically) << ""
                                             << "";
        QTest::newRow("WireGuard proxy") << wireGuard << int(DnsType::Proxy) << ""
                                         << "10.8.0.6";
    }

    void dnsJobsForEachDnsChoice()
    {
        QFETCH(int, protocol);
        QFETCH(int, dnsType);
        QFETCH(QString, pushed);
        QFETCH(QString, servers);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setNetworkProtocol(protocol);
        fixture.settings->setDnsType(dnsType);
        fixture.settings->setUseCustomDnsServerAddresses({"1.1.1.1", "8.8.8.8"});
        // WireGuard gets the same tunnel address the client is assigned below, so the proxy rows
        // of both protocols expect one server.
        wireGuardAccountData() = {QStringLiteral("10.8.0.6"), QStringLiteral("key"),
                                  QStringLiteral("server")};
        VpnCore* core = fixture.start();
        core->connectToVpn();
        QVERIFY(fixture.waitForClients(1));
        fixture.client()->assignAddress(QStringLiteral("10.8.0.6"));
        // Servers are pushed just for the OpenVPN rows, split at commas.
        if (!pushed.isEmpty())
            emit fixture.client()->dnsServerAddressesPushed(DnsSettings(pushed.split(',')), DnsSettings());
        fixture.client()->report(ConnectionState::Connected);
        core->disconnectFromVpn();
        fixture.client()->endProgram(0);
        // A wait for the asynchronous helper commands before comparing.
        QTest::qWait(500);

        // For rows with servers: the VPN job with them and a trailing comma, then the user job at
        // disconnect.
        const QStringList expected =
            servers.isEmpty()
                ? QStringList()
                : QStringList(
                      {dnsJob("vpn", {ethernetId + "@" + servers + ",", wifiId + "@" + servers + ","}),
                       dnsJob("user", {ethernetId + "@192.168.1.1", wifiId + "@9.9.9.9"})});
        QCOMPARE(fixture.commandsFor("dns.exe"), expected);
    }

    // A proxy that does not come up leaves the tunnel's DNS server in its place.
    void dnsProxyThatFailsFallsBackToTheTunnelsServer_data()
    {
        QTest::addColumn<int>("helperExitCode");
        // Two failures: the helper exits 0 without a running proxy, or it exits with 255.
        QTest::newRow("proxy program missing") << 0;
        QTest::newRow("helper could not prepare the proxy") << 255;
    }

    void dnsProxyThatFailsFallsBackToTheTunnelsServer()
    {
        QFETCH(int, helperExitCode);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        fixture.settings->setDnsType(DnsType::Proxy);
        // dnsExitCode is the exit code the service answers dns.exe runs with.
        fixture.dnsExitCode = helperExitCode;
        VpnCore* core = fixture.start();
        LogCapture log;
        core->connectToVpn();
        QVERIFY(fixture.waitForClients(1));
        fixture.client()->assignAddress(QStringLiteral("10.8.0.6"));
        fixture.client()->report(ConnectionState::Connected);

        const QStringList userArguments{ethernetId + "@192.168.1.1", wifiId + "@9.9.9.9"};
        // First the proxy at the tunnel address, then the user servers restored, then the VPN's
        // own server in its place.
        const QStringList expected{dnsJob("vpn", {ethernetId + "@10.8.0.6,", wifiId + "@10.8.0.6,"}),
                                   dnsJob("user", userArguments),
                                   dnsJob("vpn", {ethernetId + "@172.16.0.1,", wifiId + "@172.16.0.1,"})};
        QTRY_COMPARE_WITH_TIMEOUT(fixture.commandsFor("dns.exe"), expected, WaitMs);
        QVERIFY(log.contains(QtWarningMsg, "VpnCore: The DNS proxy did not start, using the VPN's DNS server "
                                           "172.16.0.1"));
        QVERIFY(!core->dnsProxyController()->isRunning());
        // After the fallback no further job follows.
        QTest::qWait(300);
        QCOMPARE(fixture.commandsFor("dns.exe").size(), 3);
    }

    void protectionLeftByAnEarlierRun_data()
    {
        QTest::addColumn<bool>("dnsActivated");
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<QString>("ethernetDns");
        QTest::addColumn<bool>("killswitchActivated");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("commands");

        // reset is the DNS helper job expected when DNS protection was left behind.
        const QString reset = dnsJob("reset");
        const QString wrongDns = "DnsController: Detected wrong DNS status";
        // DNS flagged and a data file present: the core switches to the saved user settings and
        // resets.
        QTest::newRow("VPN DNS flagged, data file present")
            << true << true << "192.168.1.1" << false
            << QStringList{wrongDns, "DnsController: Switching to user DNS settings"} << QStringList{reset};
        // Nothing flagged, but an adapter holds the VPN's server: still wrong, and with no data
        // file the core resets to defaults.
        QTest::newRow("VPN's server on an ordinary adapter")
            << false << false << "172.16.0.1" << false
            << QStringList{wrongDns,
                           "DnsController: DNS data file doesn't exist, resetting to default values"}
            << QStringList{reset};
        // A flagged block is lifted with the disable command.
        QTest::newRow("block flagged")
            << false << false << "192.168.1.1" << true
            << QStringList{"KillSwitchController: Detected wrong killswitch status"}
            << QStringList{killSwitchDisable()};
        // Nothing left: no warnings and no commands.
        QTest::newRow("nothing left")
            << false << false << "192.168.1.1" << false << QStringList() << QStringList();
    }

    void protectionLeftByAnEarlierRun()
    {
        QFETCH(bool, dnsActivated);
        QFETCH(bool, dataFile);
        QFETCH(QString, ethernetDns);
        QFETCH(bool, killswitchActivated);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, commands);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        {
            // The status flags are written and their object gone before the core starts and reads
            // them.
            StatusSettings status;
            status.setDnsActivated(dnsActivated);
            status.setKillswitchActivated(killswitchActivated);
        }
        // A data file whose saved user arguments are empty.
        if (dataFile)
            QVERIFY(TestFiles::writeFile(fixture.host().dataFile(), "[UserDns]\nArgs=\n"));
        QVERIFY(fixture.host().setNameServer(ethernetId, ethernetDns));
        LogCapture log;
        VpnCore* core = fixture.start();
        core->resetProtectionState();

        // Keeps the lines these checks log, in order.
        QStringList logged;
        for (const QString& line : log.lines()) {
            if (line.contains("Detected wrong") || line.contains("Switching to user") ||
                line.contains("DNS data file doesn't exist"))
                logged.append(line);
        }
        QCOMPARE(logged, warnings);
        QTest::qWait(300);
        // The first received command is left out; the rest must match the expected commands.
        QCOMPARE(fixture.service->received.mid(1), commands);
        QVERIFY(!StatusSettings().dnsActivated());
        // Both flags are cleared afterwards.
        QVERIFY(!StatusSettings().killswitchActivated());
    }

    // Replies of the public address, by the state the core is in.
    void currentAddress_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("countryCode");
        QTest::addColumn<QString>("shownIp");
        QTest::addColumn<QString>("shownCountryCode");
        QTest::addColumn<QString>("logLine");

        // Disconnected: the reply is shown as it came.
        QTest::newRow("disconnected") << "Disconnected"
                                      << "198.51.100.7"
                                      << "FR"
                                      << "198.51.100.7"
                                      << "FR"
                                      << "";
        // While connecting the reply is skipped.
        QTest::newRow("connecting") << "Connecting"
                                    << "198.51.100.7"
                                    << "FR"
                                    << ""
                                    << ""
                                    << "VpnCore: Request current IP address finished, skipping";
        // An empty address is ignored and a new request is logged.
        QTest::newRow("no answer") << "Disconnected"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "VpnCore: Requesting new ip address";
        // Connected to a known server: its country replaces the reply's.
        QTest::newRow("connected, country of the known server")
            << "Connected"
            << "10.0.0.1"
            << "US"
            << "10.0.0.1"
            << "DE"
            << "VpnCore: Broken API, fixed countryCode 'US' -> 'DE'";
        // An address of "retranslateUi" keeps the earlier address and country while the info text
        // is set again.
        QTest::newRow("after a language change") << "Disconnected"
                                                 << "retranslateUi"
                                                 << ""
                                                 << "203.0.113.9"
                                                 << "SE"
                                                 << "";
    }

    void currentAddress()
    {
        QFETCH(QString, state);
        QFETCH(QString, ip);
        QFETCH(QString, countryCode);
        QFETCH(QString, shownIp);
        QFETCH(QString, shownCountryCode);
        QFETCH(QString, logLine);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        ServerData earlier;
        earlier.ip = QStringLiteral("203.0.113.9");
        earlier.countryCode = QStringLiteral("SE");
        // Disconnected rows start from an earlier shown reply, which ignored replies must leave in
        // place.
        if (state == "Disconnected") {
            core->onRequestCurrentIpAddressFinished(earlier);
        } else {
            core->connectToVpn();
            QVERIFY(fixture.waitForClients(1));
            if (state == "Connected")
                fixture.client()->report(ConnectionState::Connected);
        }
        const ServerData shownBefore = core->currentLocation()->data();
        LogCapture log;
        ServerData reply;
        reply.ip = ip;
        reply.countryCode = countryCode;
        core->onRequestCurrentIpAddressFinished(reply);

        // A reply is ignored when its address is empty or the core is connecting.
        const bool ignored = ip.isEmpty() || state == "Connecting";
        const ServerData shown = core->currentLocation()->data();
        QCOMPARE(shown.ip, ignored ? shownBefore.ip : shownIp);
        QCOMPARE(shown.countryCode, ignored ? shownBefore.countryCode : shownCountryCode);
        if (!ignored)
            QCOMPARE(core->currentIpInfoText(), QStringLiteral("Your current IP"));
        if (!logLine.isEmpty())
            QVERIFY2(log.lines().contains(logLine), qPrintable(log.lines().join('\n')));
    }

    void aCountryWithOneServerIsChosenWithoutPinging()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        LogCapture log;
        core->setSearchModeForCountry(QStringLiteral("nl"));
        QCOMPARE(core->vpnConnectionInfo()->selectedServerIp(), QStringLiteral("10.0.1.1"));
        // With one server no ping is started.
        QVERIFY(core->findChildren<MultiPing*>().isEmpty());
        QVERIFY(log.contains(
            QtInfoMsg, "VpnCore: Only one server available, VPN location in 'NL, Amsterdam' (10.0.1.1)"));
        // The saved server id is the upper-case country code, though "nl" was given.
        QCOMPARE(fixture.settings->currentServerId(), QStringLiteral("NL"));
    }

    // Ping results in the order the servers answered: the first known server of
    // the searched country wins.
    void pingOrderChoosesTheServer_data()
    {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("chosen");
        // Listed order decides, not the number after the colon: Hamburg answered first and wins.
        QTest::newRow("first answer") << QStringList{"127.0.0.12:3", "127.0.0.11:1"} << "127.0.0.12";
        // An address missing from the server list is skipped.
        QTest::newRow("unknown address skipped")
            << QStringList{"192.0.2.1:1", "127.0.0.11:9"} << "127.0.0.11";
        // Amsterdam answered first but is in another country.
        QTest::newRow("other country skipped")
            << QStringList{"10.0.1.1:1", "127.0.0.11:100000"} << "127.0.0.11";
        // Nothing known leaves the selection empty.
        QTest::newRow("nothing known") << QStringList{"192.0.2.1:1"} << "";
    }

    void pingOrderChoosesTheServer()
    {
        QFETCH(QStringList, results);
        QFETCH(QString, chosen);
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        // Two German servers mean a ping is needed, so one MultiPing child is made.
        core->onRequestServerListFinished(pingableServers());
        core->setSearchModeForCountry(QStringLiteral("DE"));
        QCOMPARE(core->findChildren<MultiPing*>().size(), 1);
        // Results are handed in directly, without waiting for real pings.
        core->onLastPingRequestFinished(results);
        QCOMPARE(core->vpnConnectionInfo()->selectedServerIp(), chosen);
    }

    void severalServersArePinged()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        core->onRequestServerListFinished(pingableServers());
        LogCapture log;
        core->setSearchModeForCountry(QStringLiteral("de"));
        // Nothing is selected until the ping finishes.
        QVERIFY(core->vpnConnectionInfo()->selectedServerIp().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!core->vpnConnectionInfo()->selectedServerIp().isEmpty(), WaitMs);
        QVERIFY(QStringList({"127.0.0.11", "127.0.0.12"})
                    .contains(core->vpnConnectionInfo()->selectedServerIp()));
        QCOMPARE(
            log.count(QtInfoMsg, QRegularExpression("^VpnCore: From ping, selected VPN location in 'DE, ")),
            1);
        // The MultiPing child is removed once done.
        QTRY_VERIFY(core->findChildren<MultiPing*>().isEmpty());
    }

    void aCountryWithoutServers()
    {
        Fixture fixture;
        QVERIFY(fixture.isValid());
        VpnCore* core = fixture.start();
        LogCapture log;
        // A country with no servers logs a warning and selects nothing.
        core->setSearchModeForCountry(QStringLiteral("se"));
        QVERIFY(log.contains(QtWarningMsg, "VpnCore: Something wrong.."));
        QVERIFY(core->vpnConnectionInfo()->selectedServerIp().isEmpty());
    }

private:
    // Two servers in Germany that answer pings (loopback), one in the Netherlands.
    static Servers pingableServers()
    {
        return {Fixture::server("127.0.0.11", "DE", "Berlin"), Fixture::server("127.0.0.12", "DE", "Hamburg"),
                Fixture::server("10.0.1.1", "NL", "Amsterdam")};
    }
};

// No GUI is needed: the core runs under QCoreApplication.
QTEST_GUILESS_MAIN(TestVpnCore)
#include "test_vpncore.moc"

/*
 * Tests WireGuardClient: the config text it generates, where it writes the config file, and how it
 * parses status lines from its management link. configText is checked for its choice of DNS line,
 * for AllowedIPs derived from split-tunnelling ranges, and for empty output when the account lacks
 * a private key. prepareConfig is checked for picking a numbered file name when the plain one is
 * blocked, and for writing a file with no permission bits. Status tests use ListeningClient, which
 * starts the management server, tells it to expect this test process, and connects a socket that
 * writes lines as the tunnel program would. They cover state changes, error texts, byte counts
 * with units, logging, and the closed link.
 */
#include "ApplicationPaths.h"
#include "LogCapture.h"
#include "TcpServer.h"
#include "TestHost.h"
#include "WireGuardClient.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Builds an account with address, private key and server public key all set; the expected config
// texts reuse these same strings.
WireGuardAccountData completeAccount()
{
    WireGuardAccountData account;
    account.address = QStringLiteral("10.66.0.7");
    account.privateKey = QStringLiteral("cHWyheO4HE0cOMeym7IiqSoaBDloTh9qY6NeqT89TTG=");
    account.serverPublicKey = QStringLiteral("c2VydmVyLXB1YmxpYy1rZXktZm9yLXRoZS1sYWIwMDA=");
    return account;
}

// The client with its management server listening, and a status link peer on it.
class ListeningClient : public WireGuardClient
{
public:
    // Returns false if the management server cannot start. Otherwise it returns whether the peer
    // socket connected within five seconds.
    bool listenAndConnect()
    {
        if (!startCommunicationServer())
            return false;
        // This test program plays the tunnel program.
        m_managementServer->expectProcess(QCoreApplication::applicationPid());
        // The peer connects over loopback to whatever port the management server reports.
        peer.connectToHost(QHostAddress::LocalHost, quint16(managementPort()));
        return peer.waitForConnected(5000);
    }
    void send(const QByteArray& lines)
    {
        // Flushing pushes the bytes toward the client at once, so they can arrive while the test
        // waits in the event loop.
        peer.write(lines);
        peer.flush();
    }
    // The peer socket is public so a test can close it to end the status link.
    QTcpSocket peer;
};

} // namespace

class TestWireGuardClient : public QObject
{
    Q_OBJECT

private slots:
    void configText_data()
    {
        QTest::addColumn<QStringList>("dnsServers");
        QTest::addColumn<bool>("ipv6");
        QTest::addColumn<QString>("dnsLine");
        QTest::newRow("no DNS settings: the VPN's DNS") << QStringList() << false << "DNS = 172.16.0.1";
        QTest::newRow("DNS proxy") << QStringList{"127.0.0.1"} << false << "DNS = 127.0.0.1";
        QTest::newRow("custom addresses")
            << QStringList{"9.9.9.9", "1.1.1.1"} << false << "DNS = 9.9.9.9,1.1.1.1";
        // An invalid custom address produces the same fallback DNS line as no DNS settings at all.
        QTest::newRow("invalid custom address") << QStringList{"9.9.9.x"} << false << "DNS = 172.16.0.1";
        // Enabling IPv6 changes neither the DNS line nor the IPv4-only route in the expected text.
        QTest::newRow("IPv6 on: still IPv4 only") << QStringList() << true << "DNS = 172.16.0.1";
    }

    void configText()
    {
        QFETCH(QStringList, dnsServers);
        QFETCH(bool, ipv6);
        QFETCH(QString, dnsLine);
        ConnectionParameters parameters;
        parameters.serverAddress = QStringLiteral("10.77.0.1");
        parameters.dnsSettings = DnsSettings(dnsServers);
        parameters.ipv6Enabled = ipv6;
        const WireGuardAccountData account = completeAccount();

        // The expected layout is: an Interface section with a /32 address and the DNS line; a
        // blank line; and a Peer section with the route, the server endpoint on a fixed port, and
        // a keepalive of 25. The single multi-argument arg() fills the markers in one pass, so
        // text inside the inserted values is never substituted.
        const QString expected = QStringLiteral("[Interface]\nPrivateKey = %1\nAddress = 10.66.0.7/32\n%2\n\n"
                                                "[Peer]\nPublicKey = %3\nAllowedIPs = 0.0.0.0/0\n"
                                                "Endpoint = 10.77.0.1:55888\nPersistentKeepalive = 25\n")
                                     .arg(account.privateKey, dnsLine, account.serverPublicKey);
        QCOMPARE(WireGuardClient::configText(parameters, account), expected);
    }

    // The peer allows what split tunnelling does not keep outside.
    void allowedIps_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("allowedIps");
        // With split tunnelling off, the ranges are ignored and everything is routed through the
        // tunnel.
        QTest::newRow("switched off") << false << QStringList{"128.0.0.0/1"} << "0.0.0.0/0";
        QTest::newRow("empty list") << true << QStringList() << "0.0.0.0/0";
        QTest::newRow("upper half") << true << QStringList{"128.0.0.0/1"} << "0.0.0.0/1";
        QTest::newRow("10/8") << true << QStringList{"10.0.0.0/8"}
                              << "0.0.0.0/5, 8.0.0.0/7, 11.0.0.0/8, 12.0.0.0/6, 16.0.0.0/4, 32.0.0.0/3, "
                                 "64.0.0.0/2, 128.0.0.0/1";
    }

    void allowedIps()
    {
        QFETCH(bool, enabled);
        QFETCH(QStringList, ranges);
        QFETCH(QString, allowedIps);
        ConnectionParameters parameters;
        parameters.serverAddress = QStringLiteral("10.77.0.1");
        parameters.splitTunnelingEnabled = enabled;
        for (const QString& text : ranges) {
            Ipv4Range range;
            // A range that fails to parse stops the row here, before any config text is built.
            QVERIFY(Ipv4Range::parse(text, &range));
            parameters.splitTunnelingRanges << range;
        }
        const QStringList lines = WireGuardClient::configText(parameters, completeAccount()).split('\n');
        // Exactly one AllowedIPs line is expected, with its ranges joined by a comma and a space.
        QCOMPARE(lines.filter(QStringLiteral("AllowedIPs")), QStringList{"AllowedIPs = " + allowedIps});
    }

    void configTextEmptyWithoutCompleteAccount()
    {
        WireGuardAccountData account = completeAccount();
        account.privateKey.clear();
        // With the private key missing, the result is empty even though the parameters are all
        // defaults.
        QVERIFY(WireGuardClient::configText(ConnectionParameters(), account).isEmpty());
    }

    void prepareConfigWritesPrivateFileAndTakesNumberedNameWhenOldStays()
    {
        TestHost host;
        wireGuardAccountData() = completeAccount();
        const QString folder = ApplicationPaths::configPath();
        QVERIFY(QDir().mkpath(folder));
        // A folder of that name cannot be removed as a file can.
        QVERIFY(QDir().mkpath(folder + "/wg-orvanevpn.conf"));
        // With the plain name blocked and number 1 already present as a file, the client settles
        // on number 2.
        QFile(folder + "/wg-orvanevpn1.conf").open(QIODevice::WriteOnly);

        WireGuardClient client;
        ConnectionParameters parameters;
        parameters.serverAddress = QStringLiteral("10.77.0.1");
        client.setParameters(parameters);
        QVERIFY(client.prepareConfig());
        QCOMPARE(client.configFilePath(), folder + "/wg-orvanevpn2.conf");
        QCOMPARE(client.tunnelName(), QStringLiteral("wg-orvanevpn2"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(client.configFilePath()).constData(), &info), 0);
        // None of the permission bits may be set on the written file.
        QCOMPARE(info.st_mode & 07777, 0u);
        QFile written(client.configFilePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("Endpoint = 10.77.0.1:55888\n"));

        // Once the plain name can be removed again, it is used again.
        QVERIFY(QDir(folder + "/wg-orvanevpn.conf").removeRecursively());
        QFile(folder + "/wg-orvanevpn.conf").open(QIODevice::WriteOnly);
        QVERIFY(client.prepareConfig());
        QCOMPARE(client.configFilePath(), folder + "/wg-orvanevpn.conf");
        // Clears the shared global account data so later tests start without it.
        wireGuardAccountData().clear();
    }

    void stateLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<ConnectionState::Id>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("critical");
        // These lines move the client into a starting state before the line under test arrives.
        const QByteArray starting = ">STATE:PREPARING\n>STATE:CONNECTING\n";
        QTest::newRow("connected") << starting << QByteArray(">STATE:CONNECTED\n")
                                   << ConnectionState::Connected << "" << false;
        QTest::newRow("disconnected")
            << QByteArray(">STATE:CONNECTED\n") << QByteArray(">STATE:DISCONNECTED\r\n")
            << ConnectionState::Disconnected << "" << false;
        QTest::newRow("error with text") << starting << QByteArray(">STATE:ERROR:Adapter lost\n")
                                         << ConnectionState::Error << "Adapter lost" << true;
        // A second colon in the error text leaves the text empty, but the state is still Error and
        // still critical.
        QTest::newRow("error text with a colon: not taken")
            << starting << QByteArray(">STATE:ERROR:a:b\n") << ConnectionState::Error << "" << true;
        QTest::newRow("error without text")
            << starting << QByteArray(">STATE:ERROR\n") << ConnectionState::Error << "" << true;
        // A "WIREGUARD:" prefix before the state marker is still recognised.
        QTest::newRow("prefixed line") << starting << QByteArray("WIREGUARD:>STATE:CONNECTED\n")
                                       << ConnectionState::Connected << "" << false;
    }

    void stateLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, line);
        QFETCH(ConnectionState::Id, state);
        QFETCH(QString, text);
        QFETCH(bool, critical);
        TestHost host;
        ListeningClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QVERIFY(client.listenAndConnect());
        client.send(before + line);
        // Lines arrive asynchronously, so QTRY_VERIFY keeps running the event loop until the last
        // signalled state matches.
        QTRY_VERIFY(!states.isEmpty() && states.last().at(0).value<ConnectionState::Id>() == state);
        // The second and third signal arguments are the error text and the critical flag.
        QCOMPARE(states.last().at(1).toString(), text);
        QCOMPARE(states.last().at(2).toBool(), critical);
    }

    // The core's Connected step reads the tunnel address, so it comes first.
    void tunnelAddressComesBeforeConnected()
    {
        TestHost host;
        wireGuardAccountData() = completeAccount();
        ListeningClient client;
        QStringList order;
        // Both signals append to one list, so the list records the order in which they were
        // emitted.
        connect(&client, &VpnClient::assignedInternalIp, this, [&](QString ip) { order.append(ip); });
        connect(&client, &VpnClient::connectionStateChanged, this,
                [&](ConnectionState::Id state) { order.append(ConnectionState::name(state)); });
        QVERIFY(client.listenAndConnect());
        client.send(">STATE:CONNECTED\n");
        // The address from the account data must be emitted before Connected is.
        QTRY_COMPARE(order, QStringList({QStringLiteral("10.66.0.7"), QStringLiteral("Connected")}));
        wireGuardAccountData().clear();
    }

    void byteCountLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qulonglong>("received");
        QTest::addColumn<qulonglong>("sent");
        QTest::addColumn<bool>("parseError");
        QTest::newRow("bytes") << QByteArray(">BYTECOUNT:1234 B, 5678 B") << 1234ULL << 5678ULL << false;
        QTest::newRow("zero") << QByteArray(">BYTECOUNT:0 B, 0 B") << 0ULL << 0ULL << false;
        // Units are binary: 1.5 KiB is 1.5 * 1024 = 1536, and 2 MiB is 2 * 1024^2 = 2097152.
        QTest::newRow("KiB and MiB") << QByteArray(">BYTECOUNT:1.5 KiB, 2 MiB") << 1536ULL << 2097152ULL
                                     << false;
        // 3 GiB is 3 * 2^30 and 1 TiB is 2^40.
        QTest::newRow("GiB") << QByteArray(">BYTECOUNT:3 GiB, 1 TiB") << 3221225472ULL << 1099511627776ULL
                             << false;
        // A bad part yields 0 for that side only and logs a critical parse error; the other side
        // is still parsed.
        QTest::newRow("unknown unit counts as 0")
            << QByteArray(">BYTECOUNT:12 XB, 5 B") << 0ULL << 5ULL << true;
        QTest::newRow("no unit counts as 0") << QByteArray(">BYTECOUNT:12, 5 B") << 0ULL << 5ULL << true;
        // 1e30 TiB is far above 2^64 bytes, so it is counted as 0.
        QTest::newRow("beyond 2^64 bytes counts as 0")
            << QByteArray(">BYTECOUNT:1e30 TiB, 5 B") << 0ULL << 5ULL << true;
        QTest::newRow("infinity counts as 0")
            << QByteArray(">BYTECOUNT:inf KiB, 5 B") << 0ULL << 5ULL << true;
        QTest::newRow("not a number counts as 0")
            << QByteArray(">BYTECOUNT:5 B, nan B") << 5ULL << 0ULL << true;
    }

    void byteCountLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(qulonglong, received);
        QFETCH(qulonglong, sent);
        QFETCH(bool, parseError);
        TestHost host;
        LogCapture log;
        ListeningClient client;
        QSignalSpy counts(&client, &VpnClient::byteCountChanged);
        QVERIFY(client.listenAndConnect());
        client.send(line + "\n");
        // Only the first byteCountChanged emission is examined.
        QVERIFY(counts.wait(5000));
        QCOMPARE(counts.at(0).at(0).toULongLong(), received);
        QCOMPARE(counts.at(0).at(1).toULongLong(), sent);
        // A critical message with this prefix is expected exactly in the rows marked as parse
        // errors.
        QCOMPARE(log.count(QtCriticalMsg, QRegularExpression("^ConnectionStatistics: Parse error, ")) > 0,
                 parseError);
        // Counter lines stay out of the log.
        QCOMPARE(log.count(QtInfoMsg, QRegularExpression("BYTECOUNT")), 0);
    }

    void byteCountWithOnePartStopsReading()
    {
        TestHost host;
        ListeningClient client;
        QSignalSpy counts(&client, &VpnClient::byteCountChanged);
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QVERIFY(client.listenAndConnect());
        // The one-part count line holds back the CONNECTED line after it, so neither a state nor a
        // count follows within a second.
        client.send(">BYTECOUNT:12 B\n>STATE:CONNECTED\n");
        QVERIFY(!states.wait(1000));
        QCOMPARE(counts.count(), 0);
        // The next read takes up where it stopped.
        client.send(">BYTECOUNT:1 B, 2 B\n");
        // After a complete count line arrives, the held-back CONNECTED line is processed too. Only
        // one count is emitted in total, so the one-part line never produces one.
        QVERIFY(states.wait(5000));
        QTRY_COMPARE(counts.count(), 1);
    }

    void closedStatusLinkMeansDisconnected()
    {
        TestHost host;
        ListeningClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        QVERIFY(client.listenAndConnect());
        client.send(">STATE:CONNECTED\n");
        QVERIFY(states.wait(5000));
        // Closing the peer socket ends the status link, and the client then reports Disconnected.
        client.peer.disconnectFromHost();
        QVERIFY(states.wait(5000));
        QCOMPARE(states.last().at(0).value<ConnectionState::Id>(), ConnectionState::Disconnected);
    }

    void connectWithoutServerIsAnError()
    {
        TestHost host;
        WireGuardClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        // Default parameters carry no server, so connectToServer fails and emits Error with the
        // text checked below.
        QVERIFY(!client.connectToServer());
        QCOMPARE(states.last().at(0).value<ConnectionState::Id>(), ConnectionState::Error);
        QCOMPARE(states.last().at(1).toString(), QStringLiteral("Server name is empty!"));
    }
};

QTEST_GUILESS_MAIN(TestWireGuardClient)
#include "test_wireguardclient.moc"

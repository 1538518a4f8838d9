// killswitch.exe as a process in network namespaces of the test's own: its
// ruleset after each step, its refusals, the traffic it lets through, and its
// runs through the runner service.

#include "NetworkNamespace.h"
#include "RunnerServiceFixture.h"
#include "TestHost.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The peer namespace holds Server, OtherAddress and SecondServer, and the client holds
// ClientAddress. The private and unique local pairs exercise the local network option.
const QString Server = QStringLiteral("198.51.100.1");
const QString OtherAddress = QStringLiteral("198.51.100.2");
const QString SecondServer = QStringLiteral("198.51.100.3");
const QString ClientAddress = QStringLiteral("198.51.100.10");
const QString PeerPrivate = QStringLiteral("192.168.77.1");
const QString ClientPrivate = QStringLiteral("192.168.77.10");
const QString PeerUniqueLocal = QStringLiteral("fd77::1");
const QString ClientUniqueLocal = QStringLiteral("fd77::10");
// Both echo sockets bind this port, and every round trip sends to it.
const quint16 EchoPort = 7007;
// How long roundTrip waits for the echo; with no echo by then, the datagram counts as blocked.
const int ReplyWaitMs = 1000;

QString toolPath()
{
    return TestHost::applicationFolder() + QStringLiteral("/killswitch.exe");
}

// The table as "nft list table" shows it after an enable.
QByteArray expectedListing(const QString& server, bool allowLocalNetwork)
{
    // Rules that accept private, link-local, multicast and broadcast sources. The output chain
    // reuses them with daddr in place of saddr.
    const QString localInput = QStringLiteral("\t\tip saddr { 10.0.0.0/8, 169.254.0.0/16, 172.16.0.0/12, "
                                              "192.168.0.0/16, 224.0.0.0/4, 255.255.255.255 } accept\n"
                                              "\t\tip6 saddr { fc00::/7, fe80::/10, ff00::/8 } accept\n");
    QString localOutput = localInput;
    localOutput.replace(QStringLiteral("saddr"), QStringLiteral("daddr"));
    // %1 is the allowed server. %2 and %3 are empty unless allowLocalNetwork is set, and then each
    // chain ends at its DHCP rule. The text is compared byte for byte with nft's output, so tabs
    // and the blank line between chains must match.
    return QStringLiteral("table inet orvane_killswitch {\n"
                          "\tchain input {\n"
                          "\t\ttype filter hook input priority filter; policy drop;\n"
                          "\t\tiifname \"lo\" accept\n"
                          "\t\tiifname \"tun*\" accept\n"
                          "\t\tiifname \"wg-orvanevpn*\" accept\n"
                          "\t\tip saddr %1 accept\n"
                          "\t\tmeta nfproto ipv4 udp sport 67 udp dport 68 accept\n"
                          "%2"
                          "\t}\n"
                          "\n"
                          "\tchain output {\n"
                          "\t\ttype filter hook output priority filter; policy drop;\n"
                          "\t\toifname \"lo\" accept\n"
                          "\t\toifname \"tun*\" accept\n"
                          "\t\toifname \"wg-orvanevpn*\" accept\n"
                          "\t\tip daddr %1 accept\n"
                          "\t\tmeta nfproto ipv4 udp sport 68 udp dport 67 accept\n"
                          "%3"
                          "\t}\n"
                          "}\n")
        .arg(server, allowLocalNetwork ? localInput : QString(), allowLocalNetwork ? localOutput : QString())
        .toUtf8();
}

// A UDP socket that answers every datagram with the same datagram and counts them.
class EchoSocket
{
public:
    // Connects readyRead before binding so no early datagram is missed. It binds to every address
    // on EchoPort; initTestCase calls it while inside each namespace.
    bool bind()
    {
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] { echo(); });
        return m_socket.bind(QHostAddress::Any, EchoPort);
    }
    int received() const { return m_received; }

private:
    // Drains every pending datagram, counting each one before replying, so the count records
    // arrivals even when the reply is blocked. makeReply addresses the copy back to its sender.
    void echo()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            ++m_received;
            m_socket.writeDatagram(datagram.makeReply(datagram.data()));
        }
    }

    QUdpSocket m_socket;
    // Only ever grows; tests compare differences taken before and after a send.
    int m_received = 0;
};

} // namespace

class TestKillSwitch : public QObject
{
    Q_OBJECT

    // The machine the tool guards, and a peer holding the VPN server's and other
    // addresses, joined by a veth pair.
    std::unique_ptr<NetworkNamespace> m_client;
    std::unique_ptr<NetworkNamespace> m_peer;
    // Answers datagrams the peer sends to the client, which the rows with fromClient false use.
    EchoSocket m_clientEcho;
    EchoSocket m_peerEcho;

    // Runs the tool inside the client namespace and returns its exit code, writing its output to
    // output when one is given.
    int runTool(const QStringList& arguments, QByteArray* output = nullptr) const
    {
        return m_client->run(QStringList{toolPath()} + arguments, output);
    }

    // The whole ruleset of the client namespace, so after disable the expected listing is empty.
    QByteArray listing() const
    {
        QByteArray output;
        m_client->run({QStringLiteral("nft"), QStringLiteral("list"), QStringLiteral("ruleset")}, &output);
        return output;
    }

    // Adds each address to ks0 in order and stops at the first failure. IPv6 addresses get nodad
    // so they can be used at once, without waiting for duplicate address detection.
    bool addAddresses(const NetworkNamespace& space, const QStringList& addresses) const
    {
        for (const QString& address : addresses) {
            QStringList arguments{QStringLiteral("addr"), QStringLiteral("add"), address,
                                  QStringLiteral("dev"), QStringLiteral("ks0")};
            if (address.contains(QLatin1Char(':')))
                arguments << QStringLiteral("nodad");
            if (!space.ip(arguments))
                return false;
        }
        return true;
    }

    // Sends one datagram from source in the namespace to the echo socket at
    // destination; true when the echo came back.
    bool roundTrip(const NetworkNamespace& from, const QString& source, const QString& destination)
    {
        // The socket is bound while inside the namespace; the block then leaves, and the send
        // below uses the bound socket.
        QUdpSocket socket;
        {
            const NetworkNamespace::Entered inside(from);
            if (!inside.isInside() || !socket.bind(QHostAddress(source), 0))
                return false;
        }
        // The spy is set up before the write so a fast echo cannot slip past it.
        QSignalSpy reply(&socket, &QUdpSocket::readyRead);
        if (socket.writeDatagram("ping", QHostAddress(destination), EchoPort) < 0)
            return false;
        return reply.wait(ReplyWaitMs);
    }

private slots:
    // Without root the whole class is skipped. Two namespaces are joined by a veth pair named ks0
    // on both sides, and each echo socket is bound from inside its namespace.
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("The kill switch tests need root (network namespaces, nftables)");
        QVERIFY2(QFileInfo(toolPath()).isExecutable(), "killswitch.exe is not built");
        m_client = std::make_unique<NetworkNamespace>(QStringLiteral("ks-client"));
        m_peer = std::make_unique<NetworkNamespace>(QStringLiteral("ks-peer"));
        QVERIFY(m_client->isValid() && m_peer->isValid());
        QVERIFY(NetworkNamespace::join(*m_client, *m_peer, QStringLiteral("ks0")));
        QVERIFY(addAddresses(*m_client,
                             {ClientAddress + "/24", ClientPrivate + "/24", ClientUniqueLocal + "/64"}));
        QVERIFY(addAddresses(*m_peer, {Server + "/24", OtherAddress + "/24", SecondServer + "/24",
                                       PeerPrivate + "/24", PeerUniqueLocal + "/64"}));
        {
            const NetworkNamespace::Entered inside(*m_client);
            QVERIFY(inside.isInside() && m_clientEcho.bind());
        }
        {
            const NetworkNamespace::Entered inside(*m_peer);
            QVERIFY(inside.isInside() && m_peerEcho.bind());
        }
    }

    void cleanupTestCase()
    {
        m_client.reset();
        m_peer.reset();
    }

    // Lifts any block after each test and row so the next one starts with an empty ruleset. The
    // null check covers an initTestCase that skipped or failed before creating the namespace.
    void cleanup()
    {
        if (m_client)
            runTool({QStringLiteral("disable"), QStringLiteral("all")});
    }

    void enableReplaceAndDisable()
    {
        // Four words with an empty fourth: the block without local network rules.
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QString()}), 0);
        QCOMPARE(listing(), expectedListing(Server, false));

        // Enabled again: the new server and the local network replace the old rules.
        QCOMPARE(
            runTool({QStringLiteral("enable"), QStringLiteral("all"), SecondServer, QStringLiteral("local")}),
            0);
        QCOMPARE(listing(), expectedListing(SecondServer, true));

        // The three-word form is the empty fourth argument.
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server}), 0);
        QCOMPARE(listing(), expectedListing(Server, false));

        // status exits 0 while the block is in force and 3 once it is lifted.
        QCOMPARE(runTool({QStringLiteral("status"), QStringLiteral("all")}), 0);
        QCOMPARE(runTool({QStringLiteral("disable"), QStringLiteral("all")}), 0);
        QCOMPARE(listing(), QByteArray());
        QCOMPARE(runTool({QStringLiteral("status"), QStringLiteral("all")}), 3);
        // A table of another program is no block of this tool.
        QVERIFY(m_client->run({QStringLiteral("nft"), QStringLiteral("add"), QStringLiteral("table"),
                               QStringLiteral("inet"), QStringLiteral("orvane_killswitch_other")}) == 0);
        QCOMPARE(runTool({QStringLiteral("status"), QStringLiteral("all")}), 3);
        QVERIFY(m_client->run({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("table"),
                               QStringLiteral("inet"), QStringLiteral("orvane_killswitch_other")}) == 0);
        // Nothing to lift is no failure.
        QCOMPARE(runTool({QStringLiteral("disable"), QStringLiteral("all")}), 0);
        QCOMPARE(listing(), QByteArray());
    }

    // status reads the block without changing it: in force, then gone, then a
    // table left without its dropping chain.
    void statusTellsWhetherTheBlockIsInForce()
    {
        // Checks that status exits 3 before any block exists.
        const QStringList status{QStringLiteral("status"), QStringLiteral("all")};
        QCOMPARE(runTool(status), 3);
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QString()}), 0);
        const QByteArray before = listing();
        QCOMPARE(runTool(status), 0);
        QCOMPARE(listing(), before);
        // Deleting only the output chain leaves the table in place, and status must still report
        // 3. Disable then exits 0 and removes what is left.
        QVERIFY(m_client->run({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("chain"),
                               QStringLiteral("inet"), QStringLiteral("orvane_killswitch"),
                               QStringLiteral("output")}) == 0);
        QCOMPARE(runTool(status), 3);
        QCOMPARE(runTool({QStringLiteral("disable"), QStringLiteral("all")}), 0);
        QCOMPARE(runTool(status), 3);
    }

    // Every row must be refused with exit code 2 and a usage line. Words are case-sensitive, the
    // server must be a plain dotted IPv4 address, and the optional fifth word is a comma-separated
    // list of IPv4 ranges.
    void badArgumentsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString enable = QStringLiteral("enable");
        const QString all = QStringLiteral("all");
        QTest::newRow("none") << QStringList();
        QTest::newRow("enable alone") << QStringList{enable};
        QTest::newRow("enable all, no server") << QStringList{enable, all};
        QTest::newRow("enable without all") << QStringList{enable, Server};
        QTest::newRow("enable any") << QStringList{enable, QStringLiteral("any"), Server, QString()};
        QTest::newRow("five words") << QStringList{enable, all, Server, QStringLiteral("local"),
                                                   QStringLiteral("x")};
        QTest::newRow("LOCAL") << QStringList{enable, all, Server, QStringLiteral("LOCAL")};
        QTest::newRow("lan") << QStringList{enable, all, Server, QStringLiteral("lan")};
        QTest::newRow("Enable") << QStringList{QStringLiteral("Enable"), all, Server, QString()};
        QTest::newRow("disable alone") << QStringList{QStringLiteral("disable")};
        QTest::newRow("disable ALL") << QStringList{QStringLiteral("disable"), QStringLiteral("ALL")};
        QTest::newRow("status alone") << QStringList{QStringLiteral("status")};
        QTest::newRow("status all, a server") << QStringList{QStringLiteral("status"), all, Server};
        QTest::newRow("disable all now")
            << QStringList{QStringLiteral("disable"), all, QStringLiteral("now")};
        QTest::newRow("flush all") << QStringList{QStringLiteral("flush"), all};
        QTest::newRow("status alone") << QStringList{QStringLiteral("status")};
        QTest::newRow("status all now") << QStringList{QStringLiteral("status"), all, QStringLiteral("now")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
        // Each server row breaks the address form in one way: too few or too many parts, a part
        // above 255, a leading zero, a sign, blanks, a prefix, IPv6, a name, or trailing text.
        for (const char* server :
             {"",           "1.2.3",      "1.2.3.4.5", "256.1.1.1", "01.2.3.4",       "1.2.3.4 ",
              " 1.2.3.4",   "1..2.3",     "1.2.3.",    ".1.2.3",    "+1.2.3.4",       "1.2.3.-4",
              "0x7f.0.0.1", "1.2.3.4/24", "::1",       "fd77::1",   "vpn.orvane.lab", "1.2.3.4;flush ruleset",
              "1.2.3.4\n",  "1.2.3.4\"",  "1.2.3.1000"})
            QTest::newRow(qPrintable(QStringLiteral("server '%1'").arg(QString(server).replace("\n", "\\n"))))
                << QStringList{enable, all, server};
        QStringList tooMany;
        for (int i = 0; i < 257; ++i)
            tooMany << QStringLiteral("10.0.%1.%2/32").arg(i / 256).arg(i % 256);
        for (const QString& ranges :
             {QString(), QStringLiteral("10.0.0.1"), QStringLiteral("0.0.0.0/0"),
              QStringLiteral("10.0.0.1/24"), QStringLiteral("10.0.0.0/33"), QStringLiteral("10.0.0.0/08"),
              QStringLiteral("10.0.0.0/8,"), QStringLiteral(",10.0.0.0/8"),
              QStringLiteral("10.0.0.0/8,,10.1.0.0/16"), QStringLiteral("10.0.0.0/8 "),
              QStringLiteral("10.0.0.0/8;flush ruleset"), QStringLiteral("fd77::/16"),
              tooMany.join(QLatin1Char(','))})
            QTest::newRow(qPrintable(QStringLiteral("ranges '%1'").arg(ranges.left(40))))
                << QStringList{enable, all, Server, QString(), ranges};
        QTest::newRow("six words") << QStringList{
            enable, all, Server, QString(), QStringLiteral("10.0.0.0/8"), QStringLiteral("10.1.0.0/16")};
    }

    void badArgumentsChangeNothing()
    {
        QFETCH(QStringList, arguments);
        QByteArray output;
        // With no block, none comes up.
        QCOMPARE(runTool(arguments, &output), 2);
        // The refusal prints exactly one line starting with "usage: ".
        QVERIFY2(output.startsWith("usage: ") && output.count('\n') == 1, output.constData());
        QCOMPARE(listing(), QByteArray());

        // With a block, it stays exactly as it was.
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QStringLiteral("local")}),
                 0);
        QCOMPARE(runTool(arguments), 2);
        QCOMPARE(listing(), expectedListing(Server, true));
    }

    void trafficFollowsTheBlock_data()
    {
        // block is the tool's arguments, empty for no block. fromClient picks the sending side,
        // clientSide and peerSide are the two addresses used, and passes says whether the echo
        // must come back.
        QTest::addColumn<QStringList>("block");
        QTest::addColumn<bool>("fromClient");
        QTest::addColumn<QString>("clientSide");
        QTest::addColumn<QString>("peerSide");
        QTest::addColumn<bool>("passes");

        const QStringList none;
        const QStringList plain{QStringLiteral("enable"), QStringLiteral("all"), Server, QString()};
        const QStringList local{QStringLiteral("enable"), QStringLiteral("all"), Server,
                                QStringLiteral("local")};
        // Without a block everything flows, which shows the rows below fail only by the block.
        QTest::newRow("no block: other address") << none << true << ClientAddress << OtherAddress << true;
        QTest::newRow("no block: from other address")
            << none << false << ClientAddress << OtherAddress << true;
        QTest::newRow("no block: IPv6") << none << true << ClientUniqueLocal << PeerUniqueLocal << true;
        QTest::newRow("to server") << plain << true << ClientAddress << Server << true;
        QTest::newRow("from server") << plain << false << ClientAddress << Server << true;
        QTest::newRow("to other address") << plain << true << ClientAddress << OtherAddress << false;
        QTest::newRow("from other address") << plain << false << ClientAddress << OtherAddress << false;
        QTest::newRow("to private address") << plain << true << ClientPrivate << PeerPrivate << false;
        QTest::newRow("to IPv6 address") << plain << true << ClientUniqueLocal << PeerUniqueLocal << false;
        QTest::newRow("local: to private address") << local << true << ClientPrivate << PeerPrivate << true;
        QTest::newRow("local: from private address")
            << local << false << ClientPrivate << PeerPrivate << true;
        QTest::newRow("local: to IPv6 unique local")
            << local << true << ClientUniqueLocal << PeerUniqueLocal << true;
        QTest::newRow("local: to other address") << local << true << ClientAddress << OtherAddress << false;
        QTest::newRow("local: to server") << local << true << ClientAddress << Server << true;
        // Split tunnelling's ranges pass both ways; the rest stays blocked.
        const QStringList split = plain + QStringList{OtherAddress + QStringLiteral("/32,10.0.0.0/8")};
        QTest::newRow("split: to excluded address") << split << true << ClientAddress << OtherAddress << true;
        QTest::newRow("split: from excluded address")
            << split << false << ClientAddress << OtherAddress << true;
        QTest::newRow("split: to private address") << split << true << ClientPrivate << PeerPrivate << false;
        QTest::newRow("split: to server") << split << true << ClientAddress << Server << true;
        QTest::newRow("split: to IPv6 address")
            << split << true << ClientUniqueLocal << PeerUniqueLocal << false;
        // Adding ranges keeps the local network rules, so private addresses still pass.
        QTest::newRow("split and local: to private address")
            << local + QStringList{OtherAddress + QStringLiteral("/32")} << true << ClientPrivate
            << PeerPrivate << true;
    }

    void trafficFollowsTheBlock()
    {
        QFETCH(QStringList, block);
        QFETCH(bool, fromClient);
        QFETCH(QString, clientSide);
        QFETCH(QString, peerSide);
        QFETCH(bool, passes);

        // cleanup lifts this block after the row, so rows do not affect each other.
        if (!block.isEmpty())
            QCOMPARE(runTool(block), 0);
        // The echo on the receiving side: its count shows whether the datagram arrived, even when
        // only the reply was dropped.
        const EchoSocket& farEcho = fromClient ? m_peerEcho : m_clientEcho;
        const int receivedBefore = farEcho.received();
        const bool answered = fromClient ? roundTrip(*m_client, clientSide, peerSide)
                                         : roundTrip(*m_peer, peerSide, clientSide);
        QCOMPARE(answered, passes);
        // A blocked datagram never reached the far side.
        QCOMPARE(farEcho.received() - receivedBefore, passes ? 1 : 0);
    }

    // Only names matching tun* or wg-orvanevpn* are expected to pass; wg-other and eth9 must be
    // refused.
    void tunnelInterfacesPass_data()
    {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<bool>("passes");
        QTest::newRow("openvpn's first tun") << "tun0" << true;
        QTest::newRow("another tun") << "tun7" << true;
        QTest::newRow("WireGuard") << "wg-orvanevpn" << true;
        QTest::newRow("WireGuard, numbered") << "wg-orvanevpn2" << true;
        QTest::newRow("another WireGuard") << "wg-other" << false;
        QTest::newRow("ethernet") << "eth9" << false;
    }

    // Packets routed into an interface pass the output chain or are refused there
    // (EPERM); an interface without a reader drops what passes.
    void tunnelInterfacesPass()
    {
        QFETCH(QString, interfaceName);
        QFETCH(bool, passes);

        // A tun device with no reader attached. The scope guard deletes it even when a later check
        // fails.
        QVERIFY(m_client->ip({QStringLiteral("tuntap"), QStringLiteral("add"), QStringLiteral("dev"),
                              interfaceName, QStringLiteral("mode"), QStringLiteral("tun")}));
        const auto removeInterface = qScopeGuard([&] {
            m_client->ip({QStringLiteral("link"), QStringLiteral("del"), interfaceName});
        });
        QVERIFY(m_client->ip({QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("203.0.113.1/24"),
                              QStringLiteral("dev"), interfaceName}));
        QVERIFY(m_client->ip(
            {QStringLiteral("link"), QStringLiteral("set"), interfaceName, QStringLiteral("up")}));
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QString()}), 0);

        QUdpSocket socket;
        const NetworkNamespace::Entered inside(*m_client);
        QVERIFY(inside.isInside());
        // A nonnegative result means the packet passed the output chain. It is then dropped for
        // lack of a reader, so only the send result is checked.
        QCOMPARE(socket.writeDatagram("ping", QHostAddress(QStringLiteral("203.0.113.2")), EchoPort) >= 0,
                 passes);
    }

    // While blocks replace each other, a stream of datagrams to a blocked address
    // never gets through.
    void reenablingLeavesNoGap()
    {
        // OtherAddress is public and is never the server, so no block in the loop below allows it.
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QString()}), 0);
        const int receivedBefore = m_peerEcho.received();

        std::atomic<bool> sending{true};
        std::atomic<int> attempts{0};
        // The thread enters the client namespace itself and sends every 100 microseconds. sendto
        // results are ignored because blocked sends fail.
        std::thread sender([&] {
            const NetworkNamespace::Entered inside(*m_client);
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(EchoPort);
            ::inet_pton(AF_INET, OtherAddress.toLatin1().constData(), &target.sin_addr);
            while (inside.isInside() && socket >= 0 && sending) {
                ::sendto(socket, "leak", 4, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
                ++attempts;
                ::usleep(100);
            }
            if (socket >= 0)
                ::close(socket);
        });
        // Twenty re-enables: odd rounds use Server, even rounds SecondServer, and rounds divisible
        // by 3 (0, 3, 6…) add local. A failed enable ends the loop early.
        for (int round = 0; round < 20; ++round) {
            const QString server = round % 2 ? Server : SecondServer;
            const QString local = round % 3 ? QString() : QStringLiteral("local");
            if (runTool({QStringLiteral("enable"), QStringLiteral("all"), server, local}) != 0)
                break;
        }
        sending = false;
        sender.join();

        // At least 100 sends show the stream covered the re-enables. The 200 ms wait lets late
        // datagrams arrive before the count is taken.
        QVERIFY2(attempts > 100, qPrintable(QStringLiteral("only %1 datagrams sent").arg(attempts)));
        QTest::qWait(200);
        QCOMPARE(m_peerEcho.received() - receivedBefore, 0);
    }

    // The runner service lifts a block left from before its start, and runs the
    // tool with the command lines the client sends.
    void worksThroughTheRunnerService()
    {
        RunnerTest::Service service;
        // QFile::copy does not overwrite an existing file, so the service's copy is removed first
        // and replaced by the built tool.
        QVERIFY(QFile::remove(service.programPath(QStringLiteral("killswitch.exe"))));
        QVERIFY(QFile::copy(toolPath(), service.programPath(QStringLiteral("killswitch.exe"))));
        // A block made before the service starts; the service must lift it on start.
        QCOMPARE(runTool({QStringLiteral("enable"), QStringLiteral("all"), Server, QString()}), 0);

        const NetworkNamespace::Entered inside(*m_client);
        QVERIFY(inside.isInside());
        // The service is started while inside the client namespace, and the empty listing shows
        // the block gone there.
        QVERIFY(service.start());
        QCOMPARE(listing(), QByteArray());

        RunnerTest::Client client(service.port());
        QVERIFY(client.isConnected());
        const QString tool = RunnerTest::quoted(service.programPath(QStringLiteral("killswitch.exe")));
        // Sends a start line with the quoted tool path and the words. Unless the first answer is
        // "started" for killswitch, it returns "not started"; otherwise it waits for that
        // process's finished line and returns its exit code as text.
        const auto run = [&](const QString& words) {
            client.send(QStringLiteral("start: ") + tool + QLatin1Char(' ') + words);
            const RunnerTest::Reply started = RunnerTest::Reply::parse(client.nextAnswer());
            if (started.kind != QLatin1String("started") || started.name != QLatin1String("killswitch"))
                return QStringLiteral("not started");
            return RunnerTest::Reply::parse(client.finishedLineOf(started.processId)).code;
        };
        // Each word arrives quoted as the client sends it, and "" is the empty fourth word.
        QCOMPARE(run(QStringLiteral("\"enable\" \"all\" \"%1\" \"\"").arg(Server)), QStringLiteral("0"));
        QCOMPARE(listing(), expectedListing(Server, false));
        QCOMPARE(run(QStringLiteral("\"enable\" \"all\" \"%1\" \"local\"").arg(SecondServer)),
                 QStringLiteral("0"));
        QCOMPARE(listing(), expectedListing(SecondServer, true));
        // The service refuses a server that is no address before the tool runs (the
        // tool's own refusal is the bad-arguments table above).
        QCOMPARE(run(QStringLiteral("\"enable\" \"all\" \"1.2.3.4; flush ruleset\" \"\"")),
                 QStringLiteral("not started"));
        QCOMPARE(listing(), expectedListing(SecondServer, true));
        // Split tunnelling's ranges as the client sends them.
        QCOMPARE(run(QStringLiteral("\"enable\" \"all\" \"%1\" \"\" \"%2/32,10.0.0.0/8\"")
                         .arg(Server, OtherAddress)),
                 QStringLiteral("0"));
        QVERIFY(listing().contains(
            QStringLiteral("ip daddr { 10.0.0.0/8, %1 } accept").arg(OtherAddress).toLatin1()));
        QCOMPARE(run(QStringLiteral("\"disable\" \"all\"")), QStringLiteral("0"));
        QCOMPARE(listing(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestKillSwitch)

#include "test_killswitch.moc"

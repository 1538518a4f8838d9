// The management dialect as the OpenVPN client reads it: one line, one event.

#include "ManagementEvent.h"

#include <QtTest>

// Registers Kind with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(ManagementEvent::Kind)

class TestManagementEvent : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a raw management line, the kind parse must assign it and the exact warnings
    // it must record.
    void kinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ManagementEvent::Kind>("kind");
        QTest::addColumn<QStringList>("warnings");
        using E = ManagementEvent;
        QTest::newRow("interface version")
            << ">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info"
            << E::InterfaceReady << QStringList();
        // A version banner cut off before the number is not treated as ready, and parse records a
        // warning.
        QTest::newRow("interface without version")
            << ">INFO:OpenVPN Management Interface Version" << E::Other
            << QStringList{"Can't detect '>INFO:OpenVPN Management Interface Version'"};
        QTest::newRow("credentials") << ">PASSWORD:Need 'Auth' username/password" << E::CredentialsRequested
                                     << QStringList();
        QTest::newRow("user name accepted") << "SUCCESS: 'Auth' username entered, but not yet verified"
                                            << E::UserNameAccepted << QStringList();
        QTest::newRow("verification failed")
            << ">PASSWORD:Verification Failed: 'Auth'" << E::VerificationFailed << QStringList();
        QTest::newRow("push reply")
            << ">LOG:1700000000,D,PUSH: Received control message: 'PUSH_REPLY,ping 10'" << E::PushReply
            << QStringList();
        // The assigned address is the fourth comma-separated field after the ">STATE:" prefix.
        QTest::newRow("assigned address")
            << ">STATE:1700000000,ASSIGN_IP,,10.8.0.6,,,," << E::AddressAssigned << QStringList();
        // An ASSIGN_IP line with an empty address field falls back to Other and records a parse
        // warning.
        QTest::newRow("assigned address missing")
            << ">STATE:1700000000,ASSIGN_IP,,,,,," << E::Other << QStringList{"Cannot parse ASSIGN_IP line"};
        // When the third field is MANAGEMENT the line is ignored silently, even though it carries
        // a valid address.
        QTest::newRow("management's own address")
            << ">STATE:1700000000,ASSIGN_IP,MANAGEMENT,10.8.0.6,,,," << E::Other << QStringList();
        QTest::newRow("connected") << ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.6,203.0.113.7,1194,,"
                                   << E::Connected << QStringList();
        // Only an exit caused by SIGTERM counts as Exiting; any other signal, such as SIGHUP,
        // gives Other.
        QTest::newRow("exiting on SIGTERM")
            << ">STATE:1700000000,EXITING,SIGTERM,,,,," << E::Exiting << QStringList();
        QTest::newRow("exiting otherwise")
            << ">STATE:1700000000,EXITING,SIGHUP,,,,," << E::Other << QStringList();
        QTest::newRow("log line") << ">LOG:1700000000,I,Initialization Sequence Completed" << E::Other
                                  << QStringList();
        // An empty line gives Other with no warnings.
        QTest::newRow("empty") << "" << E::Other << QStringList();
    }

    void kinds()
    {
        QFETCH(QString, line);
        QFETCH(ManagementEvent::Kind, kind);
        QFETCH(QStringList, warnings);
        const ManagementEvent event = ManagementEvent::parse(line);
        QCOMPARE(event.kind, kind);
        QCOMPARE(event.warnings, warnings);
    }

    void assignedAddress()
    {
        // IPv6 addresses are accepted as assigned addresses and kept verbatim.
        QCOMPARE(ManagementEvent::parse(">STATE:1,ASSIGN_IP,,fd00::6,,,,").address,
                 QStringLiteral("fd00::6"));
        // A field that is not an IP address makes the whole line Other instead of AddressAssigned.
        QCOMPARE(ManagementEvent::parse(">STATE:1,ASSIGN_IP,,not-an-address,,,,").kind,
                 ManagementEvent::Other);
    }

    void pushedDns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("ipv4");
        QTest::addColumn<QString>("ipv6");
        // Surrounding quotes and unrelated options such as route-gateway do not stop the DNS
        // entries from being found, one per address family.
        QTest::newRow("both families") << "'PUSH_REPLY,dhcp-option DNS 172.16.0.1,dhcp-option DNS "
                                          "fd00:dead:beef:cafe::1,route-gateway 10.8.0.1'"
                                       << "172.16.0.1"
                                       << "fd00:dead:beef:cafe::1";
        QTest::newRow("last of a family wins") << "PUSH_REPLY,dhcp-option DNS 1.1.1.1,dhcp-option DNS 9.9.9.9"
                                               << "9.9.9.9"
                                               << "";
        // "1.2.3" has only three parts, so it is rejected and both fields stay empty.
        QTest::newRow("three-part address is no address") << "PUSH_REPLY,dhcp-option DNS 1.2.3"
                                                          << ""
                                                          << "";
        // A dhcp-option other than DNS, here DOMAIN, contributes no server.
        QTest::newRow("other options only") << "PUSH_REPLY,ping 10,dhcp-option DOMAIN lab"
                                            << ""
                                            << "";
    }

    void pushedDns()
    {
        QFETCH(QString, line);
        QFETCH(QString, ipv4);
        QFETCH(QString, ipv6);
        const ManagementEvent event = ManagementEvent::parse(line);
        // These lines carry no ">LOG:" prefix, yet each one must still be classified as PushReply.
        QCOMPARE(event.kind, ManagementEvent::PushReply);
        QCOMPARE(event.pushedIpv4Dns, ipv4);
        QCOMPARE(event.pushedIpv6Dns, ipv6);
    }

    void byteCount_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<qulonglong>("received");
        QTest::addColumn<qulonglong>("sent");
        // Each row gives the line, whether a byte count is found, and the received and sent totals
        // expected.
        QTest::newRow("two counts") << ">BYTECOUNT:1024,2048" << true << 1024ULL << 2048ULL;
        // Values above 32 bits must survive, and a space after the comma is tolerated.
        QTest::newRow("beyond 32 bits") << ">BYTECOUNT:5000000000, 7" << true << 5000000000ULL << 7ULL;
        // When the marker occurs twice, the numbers after the last occurrence are the ones used.
        QTest::newRow("last marker counts") << ">BYTECOUNT:1,2 >BYTECOUNT:3,4" << true << 3ULL << 4ULL;
        // Exactly two numbers are required; one count or three counts leave hasByteCount false and
        // both totals at 0.
        QTest::newRow("one count") << ">BYTECOUNT:1024" << false << 0ULL << 0ULL;
        QTest::newRow("three counts") << ">BYTECOUNT:1,2,3" << false << 0ULL << 0ULL;
        QTest::newRow("not numbers") << ">BYTECOUNT:a,b" << false << 0ULL << 0ULL;
        // A byte-count marker inside a STATE line is not counted.
        QTest::newRow("on a state line")
            << ">STATE:1,CONNECTED,SUCCESS >BYTECOUNT:1,2" << false << 0ULL << 0ULL;
    }

    void byteCount()
    {
        QFETCH(QString, line);
        QFETCH(bool, counted);
        QFETCH(qulonglong, received);
        QFETCH(qulonglong, sent);
        const ManagementEvent event = ManagementEvent::parse(line);
        QCOMPARE(event.hasByteCount, counted);
        // Casts both totals to qulonglong so QCOMPARE compares the same types as the data columns.
        QCOMPARE(qulonglong(event.received), received);
        QCOMPARE(qulonglong(event.sent), sent);
    }
};

QTEST_GUILESS_MAIN(TestManagementEvent)
#include "test_managementevent.moc"

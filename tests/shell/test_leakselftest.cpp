/*
 * Tests LeakSelfTest, which asks LeakProbes four questions (public address, resolver identity,
 * IPv6 exposure and kill switch state), then turns the answers into an overall status, a status
 * text and four check results. StandInProbes answers from lists filled in by each test and counts
 * every question it gets. A run starts with the real address, the expected resolvers, the user's
 * resolvers and the kill switch setting, and ends with one finished signal unless stop() drops it.
 * Short timings keep the undecided rows well under the 2000 ms waits.
 */
#include "LeakProbes.h"
#include "LeakSelfTest.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Answers = QList<QStringList>;

// Answers each question with the next of its answers (the last one again once
// they run out), or never when it has none.
class StandInProbes : public LeakProbes
{
public:
    // Answers in the order given; questions counts requests to all four probes together.
    QStringList addresses;
    Answers identities;
    QStringList ipv6Exposed;
    // A negative value, as with Silent, makes the kill-switch question go unanswered.
    int blockState = BlockInForce;
    int questions = 0;

    // takeFirst only while more than one answer is left, so the last answer repeats for every
    // later request. An empty list never answers.
    void requestPublicAddress() override
    {
        ++questions;
        if (!addresses.isEmpty())
            emit publicAddressFound(addresses.size() > 1 ? addresses.takeFirst() : addresses.first());
    }
    void requestResolverIdentity() override
    {
        ++questions;
        if (!identities.isEmpty())
            emit resolverIdentityFound(identities.size() > 1 ? identities.takeFirst() : identities.first());
    }
    // Always answers; an empty list means nothing is exposed, as in the rows that pass.
    void requestIpv6Exposure() override
    {
        ++questions;
        emit ipv6ExposureFound(ipv6Exposed);
    }
    void requestKillSwitchState() override
    {
        ++questions;
        if (blockState >= 0)
            emit killSwitchStateFound(blockState);
    }
};

// Names only. A public address equal to RealAddress is an Address leak, and an identity outside
// the expected resolvers is a DNS leak.
const QString RealAddress = QStringLiteral("198.51.100.7");
const QString VpnAddress = QStringLiteral("10.77.0.1");
const QString TunnelDns = QStringLiteral("172.16.0.1");
const QString UserDns = QStringLiteral("10.77.0.53");
const int Silent = -1;

} // namespace

class TestLeakSelfTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row fills the probes, sets the start values, and expects a status and its text.
    void reportsTheOutcome_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("realAddress");
        QTest::addColumn<Answers>("identities");
        QTest::addColumn<QStringList>("resolvers");
        QTest::addColumn<QStringList>("userResolvers");
        QTest::addColumn<QStringList>("ipv6Exposed");
        QTest::addColumn<bool>("killSwitchOn");
        QTest::addColumn<int>("blockState");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");

        const QStringList vpn{VpnAddress};
        const Answers tunnel{{TunnelDns}};
        const QStringList tunnelResolvers{TunnelDns};
        const int inForce = LeakProbes::BlockInForce;
        QTest::newRow("all pass") << vpn << RealAddress << tunnel << tunnelResolvers << QStringList()
                                  << QStringList() << true << inForce << int(LeakSelfTest::Protected)
                                  << "Protected";
        QTest::newRow("kill switch off is not checked")
            << vpn << RealAddress << tunnel << tunnelResolvers << QStringList() << QStringList() << false
            << Silent << int(LeakSelfTest::Protected) << "Protected";
        // The first identity is wrong and the second is empty, yet the third, TunnelDns, repeats
        // from then on, and the row passes. So identities are asked for again, and a later
        // matching answer wins.
        QTest::newRow("DNS settles on the tunnel's server")
            << vpn << RealAddress << Answers{{UserDns}, {}, {TunnelDns}} << tunnelResolvers << QStringList()
            << QStringList() << true << inForce << int(LeakSelfTest::Protected) << "Protected";
        // UserDns counts as tunnel DNS here because it is in the expected resolvers.
        QTest::newRow("custom server answers")
            << vpn << RealAddress << Answers{{UserDns}} << QStringList{UserDns} << QStringList()
            << QStringList() << false << Silent << int(LeakSelfTest::Protected) << "Protected";
        QTest::newRow("DNS outside the tunnel")
            << vpn << RealAddress << Answers{{UserDns}} << tunnelResolvers << QStringList() << QStringList()
            << true << inForce << int(LeakSelfTest::LeakFound) << "Leak found: DNS";
        QTest::newRow("address still the real one")
            << QStringList{RealAddress} << RealAddress << tunnel << tunnelResolvers << QStringList()
            << QStringList() << true << inForce << int(LeakSelfTest::LeakFound) << "Leak found: Address";
        QTest::newRow("IPv6 leaves past the tunnel")
            << vpn << RealAddress << tunnel << tunnelResolvers << QStringList()
            << QStringList{QStringLiteral("2001:db8::7")} << true << inForce << int(LeakSelfTest::LeakFound)
            << "Leak found: IPv6";
        QTest::newRow("block missing")
            << vpn << RealAddress << tunnel << tunnelResolvers << QStringList() << QStringList() << true
            << int(LeakProbes::BlockMissing) << int(LeakSelfTest::LeakFound) << "Leak found: Kill switch";
        // Both leaks appear in one text, Address before DNS.
        QTest::newRow("two leaks") << QStringList{RealAddress} << RealAddress << Answers{{UserDns}}
                                   << tunnelResolvers << QStringList() << QStringList() << true << inForce
                                   << int(LeakSelfTest::LeakFound) << "Leak found: Address, DNS";
        // The address probe never answers, but the found DNS leak still decides the status.
        QTest::newRow("a leak outweighs an unknown")
            << QStringList() << RealAddress << Answers{{UserDns}} << tunnelResolvers << QStringList()
            << QStringList() << false << Silent << int(LeakSelfTest::LeakFound) << "Leak found: DNS";
        QTest::newRow("backend silent")
            << QStringList() << RealAddress << tunnel << tunnelResolvers << QStringList() << QStringList()
            << true << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        // An empty address, like no answer at all, cannot be checked.
        QTest::newRow("backend answers no address")
            << QStringList{QString()} << RealAddress << tunnel << tunnelResolvers << QStringList()
            << QStringList() << true << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        QTest::newRow("real address unknown")
            << vpn << QString() << tunnel << tunnelResolvers << QStringList() << QStringList() << true
            << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        // An identity answer that lists no server at all is unreadable, not a leak.
        QTest::newRow("identity unreadable")
            << vpn << RealAddress << Answers{{}} << tunnelResolvers << QStringList() << QStringList() << true
            << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        QTest::newRow("resolver silent")
            << vpn << RealAddress << Answers() << tunnelResolvers << QStringList() << QStringList() << true
            << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        // With no resolvers and no user resolvers, no identity can be judged.
        QTest::newRow("no resolver to expect")
            << vpn << RealAddress << tunnel << QStringList() << QStringList() << QStringList() << true
            << inForce << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        QTest::newRow("kill switch tool cannot tell")
            << vpn << RealAddress << tunnel << tunnelResolvers << QStringList() << QStringList() << true
            << int(LeakProbes::BlockUnknown) << int(LeakSelfTest::CouldNotCheck) << "Could not check";
        // With only userResolvers filled, the tunnel server answering passes, while the user's own
        // server answering, in the next row, is a DNS leak. The same UserDns passes in the custom
        // server row only because it is listed in resolvers.
        QTest::newRow("proxy, tunnel side answers")
            << vpn << RealAddress << tunnel << QStringList() << QStringList{UserDns} << QStringList() << false
            << Silent << int(LeakSelfTest::Protected) << "Protected";
        QTest::newRow("proxy, user's own server answers")
            << vpn << RealAddress << Answers{{UserDns}} << QStringList() << QStringList{UserDns}
            << QStringList() << false << Silent << int(LeakSelfTest::LeakFound) << "Leak found: DNS";
    }

    void reportsTheOutcome()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, realAddress);
        QFETCH(Answers, identities);
        QFETCH(QStringList, resolvers);
        QFETCH(QStringList, userResolvers);
        QFETCH(QStringList, ipv6Exposed);
        QFETCH(bool, killSwitchOn);
        QFETCH(int, blockState);
        QFETCH(int, status);
        QFETCH(QString, text);

        StandInProbes probes;
        probes.addresses = addresses;
        probes.identities = identities;
        probes.ipv6Exposed = ipv6Exposed;
        probes.blockState = blockState;
        // probes is declared first, so it outlives selfTest, which holds its address.
        LeakSelfTest selfTest(&probes);
        selfTest.setTimings(0, 10, 300);
        QSignalSpy finished(&selfTest, &LeakSelfTest::finished);
        selfTest.start({realAddress, resolvers, userResolvers, true, killSwitchOn});
        // Checking is the status right after start() returns, even though StandInProbes answers
        // inside each request; the result only comes from the event loop that wait() runs.
        QCOMPARE(selfTest.status(), int(LeakSelfTest::Checking));
        QCOMPARE(selfTest.statusText(), QStringLiteral("Checking…"));

        QVERIFY(finished.wait(2000));
        // Exactly one finished signal per run.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(selfTest.status(), status);
        QCOMPARE(selfTest.statusText(), text);
        const QVariantList checks = selfTest.checks();
        // Four checks, each a map with name and result. None may still be pending, and a Protected
        // run allows only passed or skipped.
        QCOMPARE(checks.size(), 4);
        for (const QVariant& check : checks) {
            const QString result = check.toMap().value(QStringLiteral("result")).toString();
            QVERIFY2(result != QLatin1String("pending"), qPrintable(check.toMap().value("name").toString()));
            if (status == LeakSelfTest::Protected)
                QVERIFY(result == QLatin1String("passed") || result == QLatin1String("skipped"));
        }
        // The kill-switch check, found at index LeakSelfTest::KillSwitch, is skipped whenever the
        // switch is off.
        if (!killSwitchOn)
            QCOMPARE(checks.at(LeakSelfTest::KillSwitch).toMap().value(QStringLiteral("result")).toString(),
                     QStringLiteral("skipped"));
    }

    // Everything passed: the result comes at once, not at the time limit, and
    // nothing is asked again.
    void protectedEndsEarly()
    {
        StandInProbes probes;
        probes.addresses = QStringList{VpnAddress};
        probes.identities = {{TunnelDns}};
        LeakSelfTest selfTest(&probes);
        // A 60000 ms limit against a 2000 ms wait: finishing at all shows the run ended early.
        selfTest.setTimings(0, 10, 60000);
        QSignalSpy finished(&selfTest, &LeakSelfTest::finished);
        selfTest.start({RealAddress, {TunnelDns}, {}, true, true});
        QVERIFY(finished.wait(2000));
        QCOMPARE(selfTest.status(), int(LeakSelfTest::Protected));
        // Four questions means each probe was asked exactly once.
        QCOMPARE(probes.questions, 4);
    }

    // A stop (the connection ended) drops the run: no result, and answers that
    // come late change nothing.
    void stopDropsTheRun()
    {
        StandInProbes probes;
        LeakSelfTest selfTest(&probes);
        selfTest.setTimings(0, 10, 200);
        QSignalSpy finished(&selfTest, &LeakSelfTest::finished);
        // Nothing answers the address or the identity, so this run cannot finish before its 200 ms
        // limit.
        selfTest.start({RealAddress, {TunnelDns}, {}, true, false});
        QTest::qWait(30);
        // Stopped after 30 ms, well before the limit.
        selfTest.stop();
        QCOMPARE(selfTest.status(), int(LeakSelfTest::Idle));
        QCOMPARE(selfTest.statusText(), QString());
        // A late answer, emitted directly from the test.
        emit probes.publicAddressFound(RealAddress);
        // The wait runs past the 200 ms limit, so no limit fires after a stop and the status stays
        // Idle.
        QTest::qWait(300);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(selfTest.status(), int(LeakSelfTest::Idle));
    }
};

QTEST_GUILESS_MAIN(TestLeakSelfTest)
#include "test_leakselftest.moc"

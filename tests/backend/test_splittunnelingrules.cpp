/*
 * Qt Test cases check how split-tunneling entries are validated, how accepted entries are merged
 * into excluded IPv4 ranges, and how the complement that stays in the tunnel is computed. The
 * helpers parse text into `Ipv4Range` values, print ranges back out, measure range sizes and
 * detect mergeable neighbours. `TunnelAddresses` is passed wherever the rules must refuse ranges
 * that would cover the tunnel. The list tests check that the excluded ranges and the complement
 * cover the whole 2^32 address space exactly once, with no two neighbours that could merge.
 */
#include "Ipv4Range.h"
#include "SplitTunnelingRules.h"

#include <QtTest>

namespace {

const QString FormError = QStringLiteral("Enter an address such as 10.0.0.1 or a range such as 10.0.0.0/24");
const QString FirstAddressError = QStringLiteral("Enter a range by its first address, such as 10.0.0.0/24");
const QString TunnelError =
    QStringLiteral("This would disable the tunnel: it covers the VPN server or the tunnel's network");
const QString DuplicateError = QStringLiteral("The list already holds this address");

// If `parseAddress` refuses the text, the value stays 0. Both literals used here are valid
// addresses.
quint32 address(const char* text)
{
    quint32 value = 0;
    Ipv4Range::parseAddress(QString::fromLatin1(text), &value);
    return value;
}

// The VPN server of the examples and the tunnel's DNS server.
const QList<quint32> TunnelAddresses = {address("10.77.0.1"), address("172.16.0.1")};

// Texts that `parse` refuses are dropped without notice. Every row of `rangesOfLists` holds only
// valid entries.
QList<Ipv4Range> rangesOf(const QStringList& texts)
{
    QList<Ipv4Range> ranges;
    for (const QString& text : texts) {
        Ipv4Range range;
        if (Ipv4Range::parse(text, &range))
            ranges << range;
    }
    return ranges;
}

QStringList textsOf(const QList<Ipv4Range>& ranges)
{
    QStringList texts;
    for (const Ipv4Range& range : ranges)
        texts << range.toString();
    return texts;
}

quint64 sizeOf(const Ipv4Range& range)
{
    return quint64(range.last()) - range.first() + 1;
}

// Two prefixes that together make the one above them would not be minimal.
bool hasSiblings(const QList<Ipv4Range>& ranges)
{
    for (int i = 1; i < ranges.size(); ++i) {
        const Ipv4Range& a = ranges.at(i - 1);
        const Ipv4Range& b = ranges.at(i);
        if (a.prefixLength() == b.prefixLength() && a.prefixLength() > 0 &&
            Ipv4Range(a.first(), a.prefixLength() - 1) == Ipv4Range(b.first(), b.prefixLength() - 1))
            return true;
    }
    return false;
}

QStringList manyAddresses(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts
            << QStringLiteral("%1.%2.%3.%4").arg(20 + i % 200).arg(i * 37 % 256).arg(i % 7).arg(i * 13 % 256);
    return texts;
}

} // namespace

class TestSplitTunnelingRules : public QObject
{
    Q_OBJECT

private slots:
    void entryError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("error");
        QTest::newRow("address") << "10.0.0.1" << QStringList() << QString();
        QTest::newRow("range") << "192.168.0.0/16" << QStringList() << QString();
        QTest::newRow("single address as /32") << "10.0.0.1/32" << QStringList() << QString();
        QTest::newRow("leading zero") << "192.168.01.1" << QStringList() << FormError;
        QTest::newRow("out of range") << "256.1.1.1" << QStringList() << FormError;
        QTest::newRow("three parts") << "10.0.1" << QStringList() << FormError;
        QTest::newRow("length above 32") << "10.0.0.0/33" << QStringList() << FormError;
        QTest::newRow("length with a sign") << "10.0.0.0/+8" << QStringList() << FormError;
        QTest::newRow("two slashes") << "10.0.0.0/8/8" << QStringList() << FormError;
        QTest::newRow("blank") << " 10.0.0.1" << QStringList() << FormError;
        QTest::newRow("empty") << "" << QStringList() << FormError;
        QTest::newRow("host name") << "vpn.example.net" << QStringList() << FormError;
        QTest::newRow("ipv6") << "fd00::1" << QStringList() << FormError;
        QTest::newRow("bits after the prefix") << "10.0.0.1/24" << QStringList() << FirstAddressError;
        QTest::newRow("everything") << "0.0.0.0/0" << QStringList() << TunnelError;
        QTest::newRow("the VPN server") << "10.77.0.1" << QStringList() << TunnelError;
        QTest::newRow("a range around the VPN server") << "10.77.0.0/24" << QStringList() << TunnelError;
        QTest::newRow("the tunnel's network") << "172.16.0.0/12" << QStringList() << TunnelError;
        QTest::newRow("beside the VPN server") << "10.77.0.7" << QStringList() << QString();
        QTest::newRow("duplicate") << "10.0.0.1" << QStringList{"10.0.0.1"} << DuplicateError;
        QTest::newRow("duplicate written as /32")
            << "10.0.0.1" << QStringList{"10.0.0.1/32"} << DuplicateError;
        QTest::newRow("inside a listed range") << "10.0.0.1" << QStringList{"10.0.0.0/8"} << QString();
        // The list is filled to `MaximumEntries`, and the message names 200.
        QTest::newRow("full list") << "10.0.0.1" << manyAddresses(SplitTunnelingRules::MaximumEntries)
                                   << QStringLiteral("The list holds at most 200 entries");
    }

    void entryError()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QString, error);
        QCOMPARE(SplitTunnelingRules::entryError(text, entries, TunnelAddresses), error);
    }

    // The table of lists: what goes around the tunnel (merged) and the
    // WireGuard peer's AllowedIPs (the rest of the IPv4 space).
    void rangesOfLists_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<int>("complementSize");
        QTest::addColumn<QStringList>("complementStart");
        QTest::newRow("empty") << QStringList() << QStringList() << 1 << QStringList{"0.0.0.0/0"};
        QTest::newRow("single address")
            << QStringList{"10.77.0.7"} << QStringList{"10.77.0.7/32"} << 32
            << QStringList{"0.0.0.0/5", "8.0.0.0/7", "10.0.0.0/10", "10.64.0.0/13"};
        QTest::newRow("/24") << QStringList{"192.168.1.0/24"} << QStringList{"192.168.1.0/24"} << 24
                             << QStringList{"0.0.0.0/1", "128.0.0.0/2", "192.0.0.0/9", "192.128.0.0/11"};
        QTest::newRow("/8") << QStringList{"10.0.0.0/8"} << QStringList{"10.0.0.0/8"} << 8
                            << QStringList{"0.0.0.0/5", "8.0.0.0/7", "11.0.0.0/8", "12.0.0.0/6"};
        QTest::newRow("upper half") << QStringList{"128.0.0.0/1"} << QStringList{"128.0.0.0/1"} << 1
                                    << QStringList{"0.0.0.0/1"};
        QTest::newRow("adjacent ranges")
            << QStringList{"10.0.0.128/25", "10.0.0.0/25"} << QStringList{"10.0.0.0/24"} << 24
            << QStringList{"0.0.0.0/5", "8.0.0.0/7", "10.0.1.0/24"};
        QTest::newRow("adjacent, not one prefix")
            << QStringList{"10.0.0.1", "10.0.0.2"} << QStringList{"10.0.0.1/32", "10.0.0.2/32"} << 32
            << QStringList{"0.0.0.0/5", "8.0.0.0/7", "10.0.0.0/32", "10.0.0.3/32"};
        QTest::newRow("address inside another range")
            << QStringList{"10.1.2.3", "10.0.0.0/8"} << QStringList{"10.0.0.0/8"} << 8
            << QStringList{"0.0.0.0/5"};
        QTest::newRow("overlapping ranges") << QStringList{"10.0.0.0/16", "10.0.128.0/17", "10.0.0.0/17"}
                                            << QStringList{"10.0.0.0/16"} << 16 << QStringList{"0.0.0.0/5"};
        QTest::newRow("both ends") << QStringList{"0.0.0.0/8", "255.255.255.255"}
                                   << QStringList{"0.0.0.0/8", "255.255.255.255/32"} << 38
                                   << QStringList{"1.0.0.0/8", "2.0.0.0/7"};
    }

    void rangesOfLists()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, merged);
        QFETCH(int, complementSize);
        QFETCH(QStringList, complementStart);

        // No tunnel addresses are given, so no row is refused for that reason. The complement is
        // fed the raw, unmerged entries, so it must cope with overlap and nesting by itself.
        const QList<Ipv4Range> excluded = SplitTunnelingRules::excludedRanges(entries, {});
        QCOMPARE(textsOf(excluded), merged);
        const QList<Ipv4Range> complement = SplitTunnelingRules::complement(rangesOf(entries));
        QCOMPARE(complement.size(), complementSize);
        QCOMPARE(textsOf(complement).mid(0, complementStart.size()), complementStart);

        // Together they hold every address once: nothing excluded is allowed.
        quint64 total = 0;
        for (const Ipv4Range& range : excluded + complement)
            total += sizeOf(range);
        QCOMPARE(total, quint64(1) << 32);
        // Two aligned prefixes are either nested or disjoint, so checking each range's first
        // address against the other is enough to rule out overlap.
        for (const Ipv4Range& allowed : complement) {
            for (const Ipv4Range& outside : excluded)
                QVERIFY(!allowed.contains(outside.first()) && !outside.contains(allowed.first()));
        }
        QVERIFY(!hasSiblings(complement));
        QVERIFY(!hasSiblings(excluded));
    }

    // Entries the settings hold that the dialog would refuse stay inside the tunnel.
    void refusedEntriesStayInside()
    {
        QStringList refused;
        const QStringList entries = {"10.0.0.1",   "not an address", "0.0.0.0/0", "10.77.0.0/16",
                                     "172.16.0.1", "10.0.0.1/24",    "10.0.0.1"};
        QCOMPARE(textsOf(SplitTunnelingRules::excludedRanges(entries, TunnelAddresses, &refused)),
                 QStringList{"10.0.0.1/32"});
        QCOMPARE(refused,
                 (QStringList{"not an address", "0.0.0.0/0", "10.77.0.0/16", "172.16.0.1", "10.0.0.1/24"}));
    }

    // Hundreds of entries: each costs the complement at most 31 prefixes, and
    // entries past the maximum are not taken.
    void hundredsOfEntries()
    {
        // All 300 texts are valid and distinct, so exactly the first `MaximumEntries` are taken
        // and the rest are refused in order.
        const QStringList entries = manyAddresses(300);
        QStringList refused;
        const QList<Ipv4Range> excluded =
            SplitTunnelingRules::excludedRanges(entries, TunnelAddresses, &refused);
        QCOMPARE(excluded.size(), SplitTunnelingRules::MaximumEntries);
        QCOMPARE(refused, entries.mid(SplitTunnelingRules::MaximumEntries));
        const QList<Ipv4Range> complement = SplitTunnelingRules::complement(excluded);
        // Removing a /32 from a free block adds at most 31 prefixes. The extra 1 covers the single
        // /0 of an empty list.
        QVERIFY(complement.size() <= 31 * excluded.size() + 1);
        QVERIFY(!hasSiblings(complement));
        quint64 total = 0;
        for (const Ipv4Range& range : excluded + complement)
            total += sizeOf(range);
        QCOMPARE(total, quint64(1) << 32);
    }
};

QTEST_GUILESS_MAIN(TestSplitTunnelingRules)
#include "test_splittunnelingrules.moc"

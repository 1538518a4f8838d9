/*
 * Checks DnsSettings with Qt Test: a table of server lists against the expected validity, the two
 * text forms of an empty and a non-empty list, and which addresses make a list count as a proxy.
 */
#include "DnsSettings.h"

#include <QtTest>

class TestDnsSettings : public QObject
{
    Q_OBJECT

private slots:
    void validity_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<bool>("valid");
        // An empty list is invalid. So is any list with one bad entry, even when the other entries
        // are good addresses.
        QTest::newRow("empty") << QStringList() << false;
        QTest::newRow("one ipv4") << QStringList{"1.1.1.1"} << true;
        QTest::newRow("ipv4 and ipv6") << QStringList{"8.8.8.8", "2001:4860:4860::8888"} << true;
        QTest::newRow("256") << QStringList{"256.1.1.1"} << false;
        QTest::newRow("short ipv4 form") << QStringList{"9.9.9"} << false;
        QTest::newRow("one number") << QStringList{"16843009"} << false;
        // The empty middle entry makes the whole list invalid, yet text() keeps it as two adjacent
        // commas (see texts()).
        QTest::newRow("empty entry") << QStringList{"8.8.8.8", "", "1.1.1.1"} << false;
        QTest::newRow("host name") << QStringList{"dns.example"} << false;
    }

    void validity()
    {
        QFETCH(QStringList, servers);
        QFETCH(bool, valid);
        QCOMPARE(DnsSettings(servers).isValid(), valid);
    }

    void texts()
    {
        // An empty list gives "none" for logging but an empty string from text().
        QCOMPARE(DnsSettings().logText(), QStringLiteral("none"));
        QCOMPARE(DnsSettings().text(), QString());
        QCOMPARE(DnsSettings({"8.8.8.8", "", "1.1.1.1"}).text(), QStringLiteral("8.8.8.8,,1.1.1.1"));
    }

    void proxyAddress()
    {
        QVERIFY(DnsSettings({"172.16.0.1"}).isProxy());
        QVERIFY(DnsSettings({"1.1.1.1", "fd00:dead:beef:cafe::1"}).isProxy());
        QVERIFY(!DnsSettings({"172.16.0.10"}).isProxy());
    }
};

QTEST_GUILESS_MAIN(TestDnsSettings)
#include "test_dnssettings.moc"

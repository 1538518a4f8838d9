/*
 * Qt Test cases check server records, list and lookup helpers, favorite marking, search matching
 * and the address-text checks. The helpers in the anonymous namespace build plain server rows, and
 * `favoriteNames` turns the resulting marks into strings that can be compared. Each data-driven
 * test pairs a `_data` function with a body that reads its columns through `QFETCH`. Every test
 * builds its own server list, so no state carries over between tests.
 */
#include "AddressText.h"
#include "CountryNames.h"
#include "LogCapture.h"
#include "ServerLookup.h"

#include <QtTest>

namespace {

// The id is set to the address, so the id-based lookups below find a server by its IP.
Server feedServer(const QString& country, const QString& city, const QString& name, const QString& ip)
{
    Server server;
    server.countryCode = country;
    server.city = city;
    server.name = name;
    server.ip = ip;
    server.id = ip;
    return server;
}

// Two rows share the country in different case ("de" and "DE"). The first row is the one that
// `search` matches against.
Servers sampleServers()
{
    return {feedServer("de", "Berlin", "de1.example.net", "10.0.0.1"),
            feedServer("DE", "Munich", "de2.example.net", "10.0.0.2"),
            feedServer("NL", "Delft", "nl1.example.net", "10.0.1.1"),
            feedServer("US", "Miami", "us1.example.net", "10.0.2.1")};
}

// Results follow list order. A country row reports its country code, because such rows carry no
// host name to show.
QStringList favoriteNames(const Servers& servers)
{
    QStringList names;
    for (const Server& server : servers) {
        if (server.favorite)
            names.append(server.countryServer ? server.countryCode : server.name);
    }
    return names;
}

} // namespace

class TestServerLookup : public QObject
{
    Q_OBJECT

private slots:
    void countryNameTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "de"
                                    << "Germany";
        QTest::newRow("upper case") << "NL"
                                    << "Netherlands";
        QTest::newRow("two words") << "us"
                                   << "United States";
        QTest::newRow("unknown") << "xx"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        // "c" must give no name, so the table lookup must not treat the C locale's name as a
        // country.
        QTest::newRow("C locale is no country") << "c"
                                                << "";
    }

    void countryNameTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(countryNameForCode(code), name);
    }

    void serverRecords()
    {
        // A default record counts as empty, but setting capacity alone is enough to make it
        // non-empty.
        QVERIFY(Server().isEmpty());
        Server capacityOnly;
        capacityOnly.capacity = 3;
        QVERIFY(!capacityOnly.isEmpty());

        const Server server = feedServer("DE", "Berlin", "de1", "10.0.0.1");
        QCOMPARE(server.shortDescription(), QStringLiteral("DE, Berlin"));
        QCOMPARE(server.countryDisplayName(), QStringLiteral("Germany"));

        // Equality ignores the CPU load but takes the favorite mark into account.
        Server otherLoad = server;
        otherLoad.cpu = 99.0f;
        QCOMPARE(otherLoad, server);
        Server otherFavorite = server;
        otherFavorite.favorite = true;
        QVERIFY(otherFavorite != server);

        // An empty second argument makes a country row with a freshly generated UUID id, so two
        // such rows never compare equal by id.
        const Server country("DE", QString());
        QVERIFY(country.countryServer);
        QVERIFY(!country.serviceHeader);
        QVERIFY(isUuid(country.id));
        QVERIFY(!country.isEmpty());
        QCOMPARE(country.shortDescription(), QStringLiteral("DE"));
        QVERIFY(Server("DE", QString()).id != country.id);

        // For a header row, the display name is the given text rather than a country looked up
        // from its code.
        const Server header("fav", "Favorite Servers");
        QVERIFY(header.serviceHeader);
        QCOMPARE(header.countryDisplayName(), QStringLiteral("Favorite Servers"));
    }

    void serverDataDebugLine()
    {
        ServerData data;
        data.city = "Berlin";
        data.countryCode = "DE";
        data.ip = "10.0.0.1";
        data.name = "de1";
        data.favorite = true;
        // The capture only records messages logged while it exists, so it must be created before
        // `log()` is called.
        LogCapture log;
        data.log();
        QVERIFY(log.contains(QtInfoMsg, "ServerData: City: 'Berlin', country code: 'DE', favorite: 1, "
                                        "ip: '10.0.0.1', name: 'de1'"));
    }

    void lists()
    {
        const Servers servers = sampleServers();
        // "de" and "DE" collapse into one lower-case code.
        QCOMPARE(countryCodes(servers), (QStringList{"de", "nl", "us"}));
        // The `us` servers come first in the input, yet the expected names are in alphabetical
        // order.
        QCOMPARE(countryNames(serversOfCountry(servers, "us") + serversOfCountry(servers, "nl")),
                 (QStringList{"Netherlands", "United States"}));
        QCOMPARE(ipList(servers), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.1.1", "10.0.2.1"}));
        // "De" matches both German rows, so the country filter ignores case.
        QCOMPARE(serversOfCountry(servers, "De").size(), 2);
        QVERIFY(serversOfCountry(servers, "fr").isEmpty());
    }

    void lookups()
    {
        const Servers servers = sampleServers();
        QCOMPARE(findByIp(servers, "10.0.1.1").name, QStringLiteral("nl1.example.net"));
        QVERIFY(findByIp(servers, "10.9.9.9").isEmpty());
        QCOMPARE(ipForName(servers, "us1.example.net"), QStringLiteral("10.0.2.1"));
        // An unknown name comes back unchanged instead of as an empty string.
        QCOMPARE(ipForName(servers, "unknown.example.net"), QStringLiteral("unknown.example.net"));
        QCOMPARE(displayNameForId(servers, "10.0.0.2"), QStringLiteral("de2.example.net"));
        // An unknown id falls back to the id itself. A country code is not an id, so "de" falls
        // back the same way.
        QCOMPARE(displayNameForId(servers, "10.9.9.9"), QStringLiteral("10.9.9.9"));
        QCOMPARE(displayNameForId(servers, "de"), QStringLiteral("de"));
    }

    void favorites_data()
    {
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QStringList>("marked");
        // The list being marked holds a country row "DE" and two hosts with the same address. A
        // country code marks only that country row, not the servers of that country.
        QTest::newRow("country code marks the country row only") << QStringList{"DE"} << QStringList{"DE"};
        QTest::newRow("country code is case-sensitive") << QStringList{"de"} << QStringList();
        // An address marks every server with that IP, here de2 and de2b.
        QTest::newRow("address") << QStringList{"10.0.0.2"}
                                 << QStringList{"de2.example.net", "de2b.example.net"};
        QTest::newRow("host name") << QStringList{"nl1.example.net"} << QStringList{"nl1.example.net"};
        QTest::newRow("several") << QStringList{"us1.example.net", "DE"}
                                 << QStringList{"DE", "us1.example.net"};
        QTest::newRow("none clears marks") << QStringList() << QStringList();
    }

    void favorites()
    {
        QFETCH(QStringList, favorites);
        QFETCH(QStringList, marked);

        // The layout is index 0 for the country row, indices 1–4 for the sample servers (index 3
        // is nl1), and index 5 for de2b, which reuses de2's address.
        Servers servers{Server("DE", QString())};
        servers.append(sampleServers());
        servers.append(feedServer("DE", "Munich", "de2b.example.net", "10.0.0.2"));
        servers[3].favorite = true; // a stale mark that must go unless named
        applyFavorites(servers, favorites);
        QCOMPARE(favoriteNames(servers), marked);
    }

    void favoriteByIp()
    {
        Servers servers = sampleServers();
        setFavoriteByIp(servers, "10.0.1.1", true);
        QCOMPARE(favoriteNames(servers), QStringList{"nl1.example.net"});
        // Matching is by address only, so passing the host name leaves the mark in place.
        setFavoriteByIp(servers, "nl1.example.net", false);
        QCOMPARE(favoriteNames(servers), QStringList{"nl1.example.net"});
        setFavoriteByIp(servers, "10.0.1.1", false);
        QVERIFY(favoriteNames(servers).isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("matches");
        // Each phrase is tested against de1 in Berlin. Matching ignores case and finds parts of
        // the country name, the city or the host name.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("country name") << "GERM" << true;
        QTest::newRow("city") << "berl" << true;
        QTest::newRow("host name") << "DE1.EX" << true;
        // "de," must not match, even though a "code, city" description of this row would read "de,
        // Berlin".
        QTest::newRow("country code alone") << "de," << false;
        QTest::newRow("other") << "delft" << false;
    }

    void search()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, matches);
        QCOMPARE(matchesSearch(sampleServers().first(), phrase), matches);
    }

    void addressTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ipv4");
        QTest::addColumn<bool>("hostName");
        QTest::newRow("address") << "10.0.0.1" << true << true;
        // Anything that fails the strict IPv4 form may still pass as a host name.
        QTest::newRow("short address form") << "10.1" << false << true;
        QTest::newRow("octet 256") << "10.0.0.256" << false << true;
        QTest::newRow("trailing dot") << "10.0.0.1." << false << true;
        QTest::newRow("ipv6 is a host but no IPv4 address") << "::1" << false << true;
        QTest::newRow("host name") << "de1.example.net" << false << true;
        // A two-letter text is refused as a host name, but a three-letter one is accepted.
        QTest::newRow("country code") << "de" << false << false;
        QTest::newRow("three letters") << "deu" << false << true;
        QTest::newRow("space") << "de 1" << false << false;
        QTest::newRow("punctuation") << "de1!" << false << false;
    }

    void addressTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ipv4);
        QFETCH(bool, hostName);
        QCOMPARE(isIPv4Address(text), ipv4);
        QCOMPARE(isHostName(text), hostName);
    }

    void otherTexts()
    {
        QVERIFY(isUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"));
        QVERIFY(!isUuid("{00000000-0000-0000-0000-000000000000}"));
        QVERIFY(!isUuid("10.0.0.1"));
        // With the third argument true, the text starts with "VPN ".
        QCOMPARE(locationText("DE, Berlin", "10.0.0.1", true),
                 QStringLiteral("VPN location in 'DE, Berlin' (10.0.0.1)"));
        QCOMPARE(locationText("DE", "1.2.3.4", false), QStringLiteral("location in 'DE' (1.2.3.4)"));
    }
};

QTEST_GUILESS_MAIN(TestServerLookup)
#include "test_serverlookup.moc"

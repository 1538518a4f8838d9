/*
 * Tests parseServerList, which turns an XML server-list text into Servers and logs "Server: "
 * warnings for the entries it drops and for XML errors. The helpers wrap server elements in a feed
 * document, reduce the parsed result to country/city/name strings, and keep only the "Server: "
 * log lines. That lets each table row in parse_data state its input, the servers in the order the
 * parser returns them, and the exact warnings. The other tests cover truncated and malformed text,
 * where the servers read before the error are kept, and the fields of a single record.
 */
#include "LogCapture.h"
#include "ServerListFeed.h"

#include <QtTest>

namespace {

// Inserts the servers text verbatim between an XML declaration and a serverList root, so
// hand-written raw elements can be passed as well.
QString feed(const QString& servers)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<serverList>\n%1</serverList>\n")
        .arg(servers);
}

// Every element is visible and active, with cpu 12.5 and capacity 40; extra is appended as raw
// attribute text. Rows make variants by replacing "12.5" or "\"40\"", which works because each
// literal occurs once in the element.
QString serverElement(const QString& country, const QString& city, const QString& name, const QString& ip,
                      const QString& extra = QString())
{
    return QStringLiteral("<server visible=\"1\" status=\"1\" cpu=\"12.5\" capacity=\"40\" ip=\"%1\" "
                          "name=\"%2\" city=\"%3\" country=\"%4\" %5/>\n")
        .arg(ip, name, city, country, extra);
}

// "country/city/name" per server, so a table row can list the expected result.
QStringList summary(const Servers& servers)
{
    QStringList result;
    for (const Server& server : servers)
        result.append(QStringLiteral("%1/%2/%3").arg(server.countryCode, server.city, server.name));
    return result;
}

// Only lines beginning "Server: " are compared, so other log output during a parse cannot fail a
// row.
QStringList serverWarnings(const LogCapture& log)
{
    return log.lines().filter(QRegularExpression(QStringLiteral("^Server: ")));
}

} // namespace

class TestServerListFeed : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("warnings");

        const QString berlin = serverElement("DE", "Berlin", "de1.example.net", "10.0.0.1");

        QTest::newRow("one server") << feed(berlin) << QStringList{"DE/Berlin/de1.example.net"}
                                    << QStringList();
        // Visibility and status are judged together: only visible="0" with status="0" is dropped,
        // and a hidden but active server stays.
        QTest::newRow("hidden and inactive is dropped silently")
            << feed(R"(<server visible="0" status="0" ip="10.0.0.1" name="a" city="Berlin" country="DE"/>)")
            << QStringList() << QStringList();
        QTest::newRow("hidden but active is kept")
            << feed(R"(<server visible="0" status="1" ip="10.0.0.1" name="a" city="Berlin" country="DE"/>)")
            << QStringList{"DE/Berlin/a"} << QStringList();
        // visible="yes" reads as 0, and with no status attribute the element is dropped like the
        // hidden, inactive one, without a warning.
        QTest::newRow("non-numeric visible counts as 0")
            << feed(R"(<server visible="yes" ip="10.0.0.1" name="a" city="Berlin" country="DE"/>)")
            << QStringList() << QStringList();
        QTest::newRow("unknown country")
            << feed(serverElement("XX", "Nowhere", "xx1", "10.0.0.9") + berlin)
            << QStringList{"DE/Berlin/de1.example.net"}
            << QStringList{"Server: Server 'xx1' does not have valid country code, skipped"};
        // The code keeps the case it was given, and both NL servers land together, Breda before
        // Delft.
        QTest::newRow("country code in either case")
            << feed(serverElement("nl", "Delft", "nl1", "10.0.1.1") +
                    serverElement("NL", "Breda", "nl2", "10.0.1.2"))
            << QStringList{"NL/Breda/nl2", "nl/Delft/nl1"} << QStringList();
        QTest::newRow("empty element") << feed(R"(<server visible="1"/>)") << QStringList()
                                       << QStringList{"Server: Server '' is not valid, skipped"};
        // Two identical elements leave one server and a single warning that names it.
        QTest::newRow("identical servers")
            << feed(berlin + berlin) << QStringList{"DE/Berlin/de1.example.net"}
            << QStringList{"Server: Server 'de1.example.net' has duplicates, skipped"};
        // Elements that differ only in cpu still count as duplicates, but a different capacity
        // (next row) keeps both, so the comparison ignores load but not capacity.
        QTest::newRow("servers differing only in load are duplicates")
            << feed(berlin + QString(berlin).replace("12.5", "80.0"))
            << QStringList{"DE/Berlin/de1.example.net"}
            << QStringList{"Server: Server 'de1.example.net' has duplicates, skipped"};
        QTest::newRow("servers differing in capacity are not duplicates")
            << feed(berlin + QString(berlin).replace("\"40\"", "\"41\""))
            << QStringList{"DE/Berlin/de1.example.net", "DE/Berlin/de1.example.net"} << QStringList();
        // Only the exact text "0.00" marks a server unavailable; "0.0" and "0" (rows below) are
        // kept, so the test is on the attribute text, not its numeric value.
        QTest::newRow("load 0.00 is not available")
            << feed(QString(berlin).replace("12.5", "0.00") + serverElement("NL", "Delft", "nl1", "10.0.1.1"))
            << QStringList{"NL/Delft/nl1"} << QStringList{"Server: Not available: DE, Berlin (0.00)"};
        // Unavailable servers are gathered into one warning of "country, city (load)" entries
        // joined by ", ".
        QTest::newRow("two servers not available, one warning")
            << feed(QString(berlin).replace("12.5", "0.00") +
                    QString(serverElement("NL", "Delft", "nl1", "10.0.1.1")).replace("12.5", "0.00"))
            << QStringList() << QStringList{"Server: Not available: DE, Berlin (0.00), NL, Delft (0.00)"};
        QTest::newRow("load 0.0 is available") << feed(QString(berlin).replace("12.5", "0.0"))
                                               << QStringList{"DE/Berlin/de1.example.net"} << QStringList();
        QTest::newRow("load 0 is available") << feed(QString(berlin).replace("12.5", "0"))
                                             << QStringList{"DE/Berlin/de1.example.net"} << QStringList();
        // A city prefix is stripped only when it equals the country code in the same case; "us New
        // York" under US stays whole.
        QTest::newRow("country prefix removed from city")
            << feed(serverElement("NL", "NL Amsterdam", "nl1", "10.0.1.1") +
                    serverElement("US", "US New York", "us1", "10.0.2.1"))
            << QStringList{"NL/Amsterdam/nl1", "US/New York/us1"} << QStringList();
        QTest::newRow("prefix in other case stays")
            << feed(serverElement("US", "us New York", "us1", "10.0.2.1"))
            << QStringList{"US/us New York/us1"} << QStringList();
        // Countries sort by lower-cased code (de, nl, us) whatever case they arrive in, while
        // cities compare case-sensitively, so "Zwolle" sorts before "amsterdam".
        QTest::newRow("countries by lower-cased code, cities case-sensitive")
            << feed(serverElement("US", "Miami", "us1", "10.0.2.1") +
                    serverElement("NL", "amsterdam", "nl1", "10.0.1.1") +
                    serverElement("de", "Munich", "de2", "10.0.0.2") +
                    serverElement("NL", "Zwolle", "nl2", "10.0.1.2") +
                    serverElement("de", "Berlin", "de1", "10.0.0.1"))
            << QStringList{"de/Berlin/de1", "de/Munich/de2", "NL/Zwolle/nl2", "NL/amsterdam/nl1",
                           "US/Miami/us1"}
            << QStringList();
        // Server elements are found at any depth, and neither a serverList root nor the absence of
        // other elements is required.
        QTest::newRow("server elements anywhere, root not required")
            << QStringLiteral("<feed><group><server visible=\"1\" ip=\"10.0.0.1\" name=\"a\" city=\"Berlin\" "
                              "country=\"DE\"/></group><other/></feed>")
            << QStringList{"DE/Berlin/a"} << QStringList();
        QTest::newRow("empty text") << QString() << QStringList()
                                    << QStringList{"Server: Cannot parse XML: Premature end of document."};
    }

    // The capture starts just before the parse, so only this call's warnings are compared.
    void parse()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, warnings);

        LogCapture log;
        const Servers servers = parseServerList(xml);
        QCOMPARE(summary(servers), expected);
        QCOMPARE(serverWarnings(log), warnings);
    }

    // A complete feed would be sorted by country, putting DE before US; text that ends in an error
    // returns the servers read so far in feed order.
    void cutOffDocumentKeepsFeedOrder()
    {
        const QString whole = feed(serverElement("US", "Miami", "us1", "10.0.2.1") +
                                   serverElement("DE", "Berlin", "de1", "10.0.0.1") +
                                   serverElement("NL", "Delft", "nl1", "10.0.1.1"));
        // Cutting at "nl1" ends the text inside the third element's name attribute.
        const QString cut = whole.left(whole.indexOf(QLatin1String("nl1")));

        LogCapture log;
        const Servers servers = parseServerList(cut);
        QCOMPARE(summary(servers), (QStringList{"US/Miami/us1", "DE/Berlin/de1"}));
        const QStringList warnings = serverWarnings(log);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith(QLatin1String("Server: Cannot parse XML: ")));
    }

    void malformedDocumentStopsAtTheError()
    {
        // The mismatched end tag stops parsing, so the NL server after it is not returned; only
        // the last warning is checked.
        const QString xml = feed(serverElement("DE", "Berlin", "de1", "10.0.0.1") + "<server></oops>" +
                                 serverElement("NL", "Delft", "nl1", "10.0.1.1"));
        LogCapture log;
        const Servers servers = parseServerList(xml);
        QCOMPARE(summary(servers), QStringList{"DE/Berlin/de1"});
        QVERIFY(serverWarnings(log).last().startsWith(QLatin1String("Server: Cannot parse XML: ")));
    }

    // A parsed record takes its id from the ip, reads cpu and capacity from attributes, and leaves
    // the favorite, country-server and service-header flags false.
    void recordFields()
    {
        const Servers servers = parseServerList(feed(serverElement("DE", "Berlin", "de1", "10.0.0.1")));
        QCOMPARE(servers.size(), 1);
        const Server& server = servers.first();
        QCOMPARE(server.id, QStringLiteral("10.0.0.1"));
        QCOMPARE(server.ip, QStringLiteral("10.0.0.1"));
        QCOMPARE(server.cpu, 12.5f);
        QCOMPARE(server.capacity, 40);
        QVERIFY(!server.favorite);
        QVERIFY(!server.countryServer);
        QVERIFY(!server.serviceHeader);
    }
};

// The GUI-less main runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestServerListFeed)
#include "test_serverlistfeed.moc"

/*
 * Table-driven checks of ServiceReply::parse, which turns one service line into a kind, an
 * unsigned code and a name. The rows cover well-formed started and finished lines and codes that
 * fit, or do not fit, in 32 unsigned bits. They also cover lines without commas, and error, empty,
 * one-character and upper-case lines that give None. The last row holds a name containing a comma.
 */
#include "ServiceReply.h"

#include <QtTest>

// Registering Kind lets addColumn and QFETCH carry it through QVariant.
Q_DECLARE_METATYPE(ServiceReply::Kind)

class TestServiceReply : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ServiceReply::Kind>("kind");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("name");

        using K = ServiceReply::Kind;
        QTest::newRow("started") << "started:4242,0,openvpn" << K::Started << 0u << "openvpn";
        QTest::newRow("finished") << "finished:88,3,openvpn" << K::Finished << 3u << "openvpn";
        // Codes that are negative or too large for uint come back as 0, while 4294967295 itself is
        // kept.
        QTest::newRow("negative exit code") << "finished:88,-1,dns" << K::Finished << 0u << "dns";
        QTest::newRow("huge exit code") << "finished:88,99999999999,dns" << K::Finished << 0u << "dns";
        QTest::newRow("largest unsigned")
            << "finished:88,4294967295,dns" << K::Finished << 4294967295u << "dns";
        // With no commas, the text after the colon becomes the name and the code stays 0.
        QTest::newRow("no commas") << "finished:88" << K::Finished << 0u << "88";
        QTest::newRow("prefix only") << "started:" << K::Started << 0u << "";
        QTest::newRow("error line") << "error:1700000000,process does not exist" << K::None << 0u << "";
        QTest::newRow("empty") << "" << K::None << 0u << "";
        QTest::newRow("one character") << "s" << K::None << 0u << "";
        // The prefix must match in case, so "Started:" is not recognized.
        QTest::newRow("upper case") << "Started:1,0,x" << K::None << 0u << "";
        // The name is what follows the last comma: "1,2,a,b" gives code 2 and name "b".
        QTest::newRow("name with comma") << "finished:1,2,a,b" << K::Finished << 2u << "b";
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(ServiceReply::Kind, kind);
        QFETCH(uint, code);
        QFETCH(QString, name);

        const ServiceReply reply = ServiceReply::parse(line);
        QCOMPARE(reply.kind, kind);
        QCOMPARE(reply.code, code);
        QCOMPARE(reply.name, name);
    }
};

QTEST_GUILESS_MAIN(TestServiceReply)
#include "test_servicereply.moc"

/*
 * Tests three things: formatBytes, SpeedInfo and protocolName. formatBytes moves to the next
 * binary unit at each power of 1024, showing whole bytes below 1024 and one decimal from there on.
 * SpeedInfo splits a byte count into a value text, a unit text and a combined readable text. It
 * emits all three change signals on every setValue, even when the value is unchanged. protocolName
 * maps protocol numbers 0 to 3 to display names, returns them lower-cased on request, and gives an
 * empty string for any other number.
 */
#include "ProtocolName.h"
#include "SpeedInfo.h"

#include <QSignalSpy>
#include <QtTest>

class TestSpeedInfo : public QObject
{
    Q_OBJECT

private slots:
    void formatBytes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("withUnit");
        const quint64 kib = 1024;
        // Zero gets no unit even with units on, while 1 gets "B".
        QTest::newRow("0") << quint64(0) << "0"
                           << "0";
        QTest::newRow("1") << quint64(1) << "1"
                           << "1B";
        QTest::newRow("1023") << quint64(1023) << "1023"
                              << "1023B";
        QTest::newRow("1024") << kib << "1.0"
                              << "1.0KiB";
        QTest::newRow("1536") << quint64(1536) << "1.5"
                              << "1.5KiB";
        // 1048575 bytes is 1023.999 KiB, so it stays in KiB and rounds to 1024.0 instead of moving
        // up to 1.0MiB.
        QTest::newRow("1048575") << kib * kib - 1 << "1024.0"
                                 << "1024.0KiB";
        QTest::newRow("1 MiB") << kib * kib << "1.0"
                               << "1.0MiB";
        QTest::newRow("below 1 GiB") << kib * kib * kib - 1 << "1024.0"
                                     << "1024.0MiB";
        // 2.5 GiB is built as kib³ × 5 / 2, exact in integers, and shows as 2.5 with one decimal.
        QTest::newRow("2.5 GiB") << kib * kib * kib * 5 / 2 << "2.5"
                                 << "2.5GiB";
        QTest::newRow("1 TiB") << kib * kib * kib * kib << "1.0"
                               << "1.0TiB";
        // TiB is the largest unit here: 2048 TiB stays 2048.0TiB rather than moving to a larger
        // unit.
        QTest::newRow("2048 TiB") << kib * kib * kib * kib * 2048 << "2048.0"
                                  << "2048.0TiB";
    }

    void formatBytes()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, number);
        QFETCH(QString, withUnit);
        QCOMPARE(::formatBytes(bytes, false), number);
        QCOMPARE(::formatBytes(bytes, true), withUnit);
    }

    void speedInfoAnnouncesItsTextsOnEverySet_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("readable");
        // A zero count has an empty dimension, matching formatBytes giving "0" with no unit.
        QTest::newRow("nothing") << quint64(0) << "0"
                                 << ""
                                 << "0";
        QTest::newRow("bytes") << quint64(100) << "100"
                               << "B"
                               << "100B";
        QTest::newRow("kibibytes") << quint64(1536) << "1.5"
                                   << "KiB"
                                   << "1.5KiB";
    }

    void speedInfoAnnouncesItsTextsOnEverySet()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, value);
        QFETCH(QString, dimension);
        QFETCH(QString, readable);
        SpeedInfo info;
        QSignalSpy values(&info, &SpeedInfo::valueChanged);
        QSignalSpy dimensions(&info, &SpeedInfo::dimensionChanged);
        QSignalSpy readables(&info, &SpeedInfo::readableStringChanged);
        info.setValue(bytes);
        // The same value set twice must still give two valueChanged signals.
        info.setValue(bytes);
        QCOMPARE(values.count(), 2);
        QCOMPARE(values.last().at(0).toString(), value);
        QCOMPARE(dimensions.last().at(0).toString(), dimension);
        QCOMPARE(readables.last().at(0).toString(), readable);
        // The dimension is also readable through the Qt property system under the name
        // "dimension".
        QCOMPARE(info.property("dimension").toString(), dimension);
    }

    void protocolNames_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("name");
        QTest::newRow("udp") << 0 << "OpenVPN (UDP)";
        QTest::newRow("tcp") << 1 << "OpenVPN (TCP)";
        QTest::newRow("stealth") << 2 << "Stealth";
        QTest::newRow("wireguard") << 3 << "WireGuard";
        // Numbers outside 0 to 3, including negative ones, give an empty name.
        QTest::newRow("unknown") << 4 << "";
        QTest::newRow("negative") << -1 << "";
    }

    void protocolNames()
    {
        QFETCH(int, protocol);
        QFETCH(QString, name);
        QCOMPARE(protocolName(protocol), name);
        // The second argument asks for the lower-case form of the same name.
        QCOMPARE(protocolName(protocol, true), name.toLower());
    }
};

QTEST_GUILESS_MAIN(TestSpeedInfo)
#include "test_speedinfo.moc"

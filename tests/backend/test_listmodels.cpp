/*
 * Drives three small Qt list models directly, with no view attached: the log model's storage and
 * roles, the port model's rows for each protocol, and the split tunnelling model's editing,
 * checking and removal. Each slot builds its own model, so no state passes between slots, and
 * ports runs once for each row of ports_data.
 */
#include "LogListModel.h"
#include "NetworkPortsListModel.h"
#include "SplitTunnelingListModel.h"

#include <QRegularExpression>
#include <QtTest>

// The small list models of the log window, the port choosers and the split
// tunnelling editor.
class TestListModels : public QObject
{
    Q_OBJECT

private slots:
    void logLines()
    {
        LogListModel log;
        // countChanged carries the new count, so after two appends its last argument must be 2.
        QSignalSpy count(&log, &LogListModel::countChanged);

        log.appendLine(QStringLiteral("first"));
        log.appendLineFormatted(QStringLiteral("second"));

        QCOMPARE(count.count(), 2);
        QCOMPARE(count.last().first().toInt(), 2);
        QCOMPARE(log.get(0), QStringLiteral("first"));
        // A formatted line gets a leading space, then a date and a time down to seconds, then a
        // tab before the text.
        QVERIFY2(QRegularExpression(QStringLiteral("^ \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tsecond$"))
                     .match(log.get(1))
                     .hasMatch(),
                 qPrintable(log.get(1)));
        // Rows past either end give an empty string rather than failing.
        QCOMPARE(log.get(2), QString());
        QCOMPARE(log.get(-1), QString());
        // IdRole gives the row number, and role 257 is Qt::UserRole + 1, published to QML under
        // the name "Text".
        QCOMPARE(log.data(log.index(1), LogListModel::IdRole).toInt(), 1);
        QCOMPARE(log.roleNames().value(257), QByteArray("Text"));
    }

    void ports_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");

        const int tcp = int(NetworkPortsListModel::Protocol::Tcp);
        const int udp = int(NetworkPortsListModel::Protocol::Udp);
        QTest::newRow("tcp auto") << tcp << 0 << "Auto" << QVariant(0);
        QTest::newRow("tcp port") << tcp << 7 << "1194" << QVariant(1194);
        QTest::newRow("udp first") << udp << 0 << "88" << QVariant(88);
        QTest::newRow("past the end") << udp << 5 << "Undefined" << QVariant(QStringLiteral("Undefined"));
    }

    void ports()
    {
        QFETCH(int, protocol);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const NetworkPortsListModel ports{NetworkPortsListModel::Protocol(protocol)};

        QCOMPARE(ports.data(ports.index(row), NetworkPortsListModel::TextRole).toString(), text);
        // Both sides are compared as strings, so the int 1194 and the "Undefined" returned past
        // the end fit one column.
        QCOMPARE(ports.data(ports.index(row), NetworkPortsListModel::ValueRole).toString(), value.toString());
    }

    void splitTunnelingEntries()
    {
        SplitTunnelingListModel entries({QStringLiteral("10.0.0.0/8")});
        QSignalSpy changed(&entries, &SplitTunnelingListModel::dataChanged);

        entries.addIpAddress(QStringLiteral("192.168.1.0/24"));
        entries.addIpAddress(QStringLiteral("10.0.0.0/8"));
        QCOMPARE(entries.list(), QStringList({"192.168.1.0/24", "10.0.0.0/8"}));

        // An edit with the default role replaces row 1 and emits dataChanged once, while the
        // DisplayRole edit below is refused.
        QVERIFY(entries.setData(entries.index(1), QStringLiteral("172.16.0.0/12")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(entries.data(entries.index(1), SplitTunnelingListModel::TextRole).toString(),
                 QStringLiteral("172.16.0.0/12"));
        QVERIFY(!entries.setData(entries.index(1), QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(entries.flags(entries.index(0)).testFlag(Qt::ItemIsEditable));
        QCOMPARE(entries.data(entries.index(5), SplitTunnelingListModel::ValueRole).toString(),
                 QStringLiteral("Undefined"));

        // The rule of the add-address dialog knows the list and the tunnel's addresses.
        entries.setTunnelAddresses({0x0A4D0001}); // 10.77.0.1
        QCOMPARE(entries.entryError(QStringLiteral("192.168.1.0/24")),
                 QStringLiteral("The list already holds this address"));
        QCOMPARE(entries.entryError(QStringLiteral("10.77.0.0/16")),
                 QStringLiteral(
                     "This would disable the tunnel: it covers the VPN server or the tunnel's network"));
        QCOMPARE(entries.entryError(QStringLiteral("10.78.0.7")), QString());

        entries.removeEntry(2);
        entries.removeEntry(-1);
        entries.removeEntry(0);
        QCOMPARE(entries.list(), QStringList{"172.16.0.0/12"});
    }
};

QTEST_MAIN(TestListModels)
#include "test_listmodels.moc"

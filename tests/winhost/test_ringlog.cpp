// The tunnel library's ring log "log.bin" from both ends: written by the tunnel
// library's writer, read by the client's WireGuard logger.

#include "RingLog.h"
#include "WireGuardLogger.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "yyyy-MM-dd hh:mm:ss text", the time in local time.
const QRegularExpression lineFormat(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$"),
                                    QRegularExpression::DotMatchesEverythingOption);

// Strips the timestamp from each line the logger emitted. A line that does not match the format is
// kept with a "malformed: " prefix, so QCOMPARE shows it instead of silently dropping it.
QStringList texts(const QSignalSpy& lines)
{
    QStringList result;
    for (const QList<QVariant>& arguments : lines) {
        const QRegularExpressionMatch match = lineFormat.match(arguments.at(0).toString());
        result << (match.hasMatch() ? match.captured(1)
                                    : QStringLiteral("malformed: ") + arguments.at(0).toString());
    }
    return result;
}

} // namespace

class TestRingLog : public QObject
{
    Q_OBJECT

private slots:
    void writtenLinesAreRead_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("nothing") << QStringList() << QStringList();
        QTest::newRow("lines in order") << QStringList{"[TUN] [wg0] Starting", "[TUN] [wg0] Tunnel is up"}
                                        << QStringList{"[TUN] [wg0] Starting", "[TUN] [wg0] Tunnel is up"};
        // A multibyte character checks that UTF-8 bytes pass unchanged from toStdString through
        // the file and back into a QString.
        QTest::newRow("UTF-8") << QStringList{QString::fromUtf8("K\xc3\xb6ln")}
                               << QStringList{QString::fromUtf8("K\xc3\xb6ln")};
        // The text keeps room for its terminating zero.
        QTest::newRow("longer than a record")
            << QStringList{QString(600, 'a')} << QStringList{QString(511, 'a')};
    }

    // One write per line, then a single readLog pass. lineCount must fire exactly once with the
    // number written, and lineReaded must fire once per line in order.
    void writtenLinesAreRead()
    {
        QFETCH(QStringList, written);
        QFETCH(QStringList, read);
        QTemporaryDir folder;
        const QString path = folder.filePath("log.bin");
        RingLog writer(path.toStdString());
        QVERIFY(writer.isOpen());
        for (const QString& line : written)
            writer.write(line.toStdString());

        WireGuardLogger reader;
        QSignalSpy count(&reader, &WireGuardLogger::lineCount);
        QSignalSpy lines(&reader, &WireGuardLogger::lineReaded);
        reader.setLogFile(path);
        // The spies are checked without waiting, so readLog must emit its signals before it
        // returns.
        reader.readLog();
        reader.stopLog();
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.at(0).at(0).toInt(), written.size());
        QCOMPARE(texts(lines), read);
    }

    // The file has its full size from the start, so a reader never meets half a record.
    void fileHasItsFullSizeAtOnce()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("log.bin");
        RingLog writer(path.toStdString());
        // Size is the header plus MaxRecords fixed-size records. The next two checks keep the
        // writer's record size and magic equal to the reader's, since the reader finds records by
        // this layout.
        QCOMPARE(QFileInfo(path).size(), qint64(WireGuardLogger::HeaderSize) +
                                             qint64(RingLog::MaxRecords) * WireGuardLogger::RecordSize);
        QCOMPARE(int(RingLog::RecordSize), WireGuardLogger::RecordSize);
        QCOMPARE(quint32(RingLog::Magic), WireGuardLogger::Magic);
        // Closing twice must be harmless and leave the writer closed.
        writer.close();
        writer.close();
        QVERIFY(!writer.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestRingLog)
#include "test_ringlog.moc"

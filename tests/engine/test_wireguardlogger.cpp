/*
 * Tests WireGuardLogger reading a binary log file. The file holds an 8-byte little-endian header
 * made of a magic value and a signed record count, followed by fixed-size records. Each record
 * starts with a 64-bit nanosecond timestamp and then its text. The helpers build such files.
 * readLog emits lineCount once with the header's count, then lineReaded for each record as its
 * local time followed by its text. A bad header or a missing file produces a critical log message
 * and no lines.
 */
#include "LogCapture.h"
#include "WireGuardLogger.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Bytes 0 to 3 hold the magic value and bytes 4 to 7 the signed count, both little-endian.
QByteArray header(quint32 magic, qint32 count)
{
    QByteArray data(8, '\0');
    qToLittleEndian<quint32>(magic, data.data());
    qToLittleEndian<qint32>(count, data.data() + 4);
    return data;
}

// The record is zero-filled to RecordSize bytes, with the timestamp in bytes 0 to 7 and the text
// from byte 8.
QByteArray record(qint64 nanoseconds, const QByteArray& text)
{
    QByteArray data(WireGuardLogger::RecordSize, '\0');
    qToLittleEndian<qint64>(nanoseconds, data.data());
    // The replaced length equals the inserted length, which is capped at TextSize, so the record
    // keeps its fixed size.
    data.replace(8, qMin(text.size(), WireGuardLogger::TextSize), text.left(WireGuardLogger::TextSize));
    return data;
}

QString localTime(qint64 seconds)
{
    // Formats in the local time zone, as the expected log lines do.
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd hh:mm:ss");
}

} // namespace

class TestWireGuardLogger : public QObject
{
    Q_OBJECT

private slots:
    void readsRecords_data()
    {
        const qint64 second = 1700000000;
        // 999 extra nanoseconds are dropped, so each line shows only the whole second.
        const qint64 stamp = second * 1000000000LL + 999;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("announced");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two records") << header(0x0BADBABE, 2) + record(stamp, "first") +
                                            record(stamp, "second")
                                     << 2
                                     << QStringList{localTime(second) + " first",
                                                    localTime(second) + " second"};
        QTest::newRow("more announced than present")
            << header(0x0BADBABE, 5) + record(stamp, "only") + QByteArray(100, 'x') << 5
            << QStringList{localTime(second) + " only"};
        QTest::newRow("fewer announced than present")
            << header(0x0BADBABE, 1) + record(stamp, "one") + record(stamp, "unannounced") << 1
            << QStringList{localTime(second) + " one"};
        QTest::newRow("text filling the record stops at its end")
            << header(0x0BADBABE, 1) + record(stamp, QByteArray(600, 'a')) << 1
            << QStringList{localTime(second) + " " + QString(512, 'a')};
        // Record text is decoded as UTF-8.
        QTest::newRow("UTF-8 text") << header(0x0BADBABE, 1) + record(stamp, "K\xc3\xb6ln") << 1
                                    << QStringList{localTime(second) + QString::fromUtf8(" K\xc3\xb6ln")};
    }

    void readsRecords()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, announced);
        QFETCH(QStringList, lines);
        QTemporaryDir folder;
        const QString path = folder.filePath("log.bin");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();

        WireGuardLogger logger;
        QSignalSpy count(&logger, &WireGuardLogger::lineCount);
        QSignalSpy read(&logger, &WireGuardLogger::lineReaded);
        logger.setLogFile(path);
        logger.readLog();
        // lineCount is emitted once and carries the header's count, even when the number of
        // records read differs.
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.at(0).at(0).toInt(), announced);
        QStringList got;
        for (const QList<QVariant>& arguments : read)
            got << arguments.at(0).toString();
        QCOMPARE(got, lines);
        logger.stopLog();
    }

    void badHeader_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A wrong magic value, a file of only four bytes, and a negative count all lead to the
        // same header error.
        QTest::newRow("wrong magic") << header(0x0BADBABF, 1) + record(0, "x");
        QTest::newRow("short header") << QByteArray("\xbe\xba\xad\x0b", 4);
        QTest::newRow("negative count") << header(0x0BADBABE, -1) + record(0, "x");
    }

    void badHeader()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir folder;
        const QString path = folder.filePath("log.bin");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();

        LogCapture log;
        WireGuardLogger logger;
        QSignalSpy read(&logger, &WireGuardLogger::lineReaded);
        logger.setLogFile(path);
        logger.readLog();
        QCOMPARE(read.count(), 0);
        QVERIFY(log.contains(QtCriticalMsg, "WireGuardLogger: Cannot read header!"));
    }

    void missingFile()
    {
        LogCapture log;
        WireGuardLogger logger;
        QSignalSpy read(&logger, &WireGuardLogger::lineReaded);
        logger.setLogFile("/nonexistent/log.bin");
        logger.readLog();
        QCOMPARE(read.count(), 0);
        // The error message includes the file path in quotes.
        QVERIFY(log.contains(QtCriticalMsg, "WireGuardLogger: Can't open file '/nonexistent/log.bin'!"));
    }
};

QTEST_GUILESS_MAIN(TestWireGuardLogger)
#include "test_wireguardlogger.moc"

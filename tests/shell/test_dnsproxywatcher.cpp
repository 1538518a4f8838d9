/*
 * Tests two pieces of the DNS proxy watching code: FileWatcher, which follows a growing log file
 * and emits lineReaded once per finished line, and DnsProxyWatcher, which turns blocked names into
 * newThreatDetected reports with a per-name quiet period. Each FileWatcher test writes into a
 * temporary file through append(), lets a QSignalSpy gather the emissions, and compares them
 * through texts(). The second argument of start() switches from whole lines to blocked-name
 * records, whose name field is what gets emitted. The timing test drives DnsProxyWatcher through
 * an injected clock rather than real waits.
 */
#include "DnsProxyConfiguration.h"
#include "DnsProxyWatcher.h"
#include "FileWatcher.h"
#include "LogCapture.h"
#include "TestHost.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Upper bound for every wait and QTRY loop in this file; a passing check returns as soon as its
// condition holds, so only a failing run waits the full 5 s.
const int WaitMs = 5000;

// Append mode creates the file when it is missing, so append(path, "") makes the empty log that
// start() needs. The result is true only when every byte was written, and an empty text writes 0
// of 0 bytes. The QFile closes on return, so the text is on disk before the watcher's next look.
bool append(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(text) == text.size();
}

// One blocked-names record with four tab-separated fields: the local time to the second in square
// brackets, the client field, the blocked name and the matched pattern, ended by a newline. The
// malformed rows below break this form, either with three fields or with a bracket that holds no
// time.
QByteArray blockedRecord(const QDateTime& time, const QString& name)
{
    return QStringLiteral("[%1]\t127.0.0.1\t%2\tads.*\n")
        .arg(time.toString("yyyy-MM-dd hh:mm:ss"), name)
        .toUtf8();
}

// Collects the first argument of each emission in order. The QTRY macros call it again on every
// retry, so it always sees the spy's current list.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.at(0).toString());
    return result;
}

} // namespace

// The line reader of the proxy's logs and the timing of threat reports.
class TestDnsProxyWatcher : public QObject
{
    Q_OBJECT

private slots:
    void plainLinesAreReadOnceEachAndWhole()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("dnscrypt-proxy.log");
        // This line is written before start(), yet it is expected as the first emission, so the
        // file's existing content is read too.
        QVERIFY(append(path, "written before\n"));
        FileWatcher watcher;
        QSignalSpy lines(&watcher, &FileWatcher::lineReaded);
        QVERIFY(watcher.start(path, false, false));
        QVERIFY(lines.wait(WaitMs));

        // Two identical lines in a row count once; a line counts once it is whole.
        QVERIFY(append(path, "same\nsame\n\nhalf a "));
        // Besides the duplicate, the empty line yields nothing, and "half a " is held back because
        // no newline ends it yet.
        QTRY_COMPARE_WITH_TIMEOUT(texts(lines), QStringList({"written before", "same"}), WaitMs);
        // The held piece joins the rest, and the carriage return is dropped, so the line arrives
        // as "half a line".
        QVERIFY(append(path, "line\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(lines), QStringList({"written before", "same", "half a line"}),
                                  WaitMs);
    }

    // Each row prepends a record aged ageSeconds, plus an optional malformed line, and lists the
    // names expected before the marker record.
    void blockedNameRecords_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<QByteArray>("malformed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("written since the start") << 0 << QByteArray() << QStringList{"ads.example.net"};
        // A record 120 s older than the start is dropped, while one stamped with the current
        // second is kept.
        QTest::newRow("written before the start") << 120 << QByteArray() << QStringList();
        // A malformed line is skipped with one critical message and does not stop the records that
        // follow it in the same write.
        QTest::newRow("three fields")
            << 0 << QByteArray("[2024-01-01 10:00:00]\t127.0.0.1\tx.net\n") << QStringList{"ads.example.net"};
        QTest::newRow("no time") << 0 << QByteArray("[yesterday]\t127.0.0.1\tx.net\tads.*\n")
                                 << QStringList{"ads.example.net"};
    }

    void blockedNameRecords()
    {
        QFETCH(int, ageSeconds);
        QFETCH(QByteArray, malformed);
        QFETCH(QStringList, names);
        QTemporaryDir folder;
        const QString path = folder.filePath("blocked-names.log");
        QVERIFY(append(path, ""));
        // Capturing begins before start(), so the messages from the reads below are counted.
        LogCapture log;
        FileWatcher watcher;
        QSignalSpy lines(&watcher, &FileWatcher::lineReaded);
        QVERIFY(watcher.start(path, true, true));
        const QDateTime now = QDateTime::currentDateTime();
        // The marker record comes last and carries the current time, so it is always reported.
        // Once it shows up at the next line, every earlier line of the same write has been
        // handled, and the exact comparisons after it are not racing the watcher.
        QVERIFY(append(path, malformed + blockedRecord(now.addSecs(-ageSeconds), "ads.example.net") +
                                 blockedRecord(now, "marker.example.net")));
        QTRY_VERIFY_WITH_TIMEOUT(texts(lines).contains("marker.example.net"), WaitMs);
        QCOMPARE(texts(lines), names + QStringList{"marker.example.net"});
        QCOMPARE(log.count(QtCriticalMsg, QRegularExpression("^FileWatcher: Can't process line")),
                 malformed.isEmpty() ? 0 : 1);
        // Exactly one info message per reported record, checked for the marker: it starts with N
        // or P, and the name comes last.
        QVERIFY(log.count(QtInfoMsg, QRegularExpression("^FileWatcher: (N|P) - .* - marker.example.net$")) ==
                1);
    }

    // Two hits of one name within a second are two identical records: each counts,
    // in one read or across two.
    void identicalRecordsCountEach()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("blocked-names.log");
        QVERIFY(append(path, ""));
        FileWatcher watcher;
        QSignalSpy lines(&watcher, &FileWatcher::lineReaded);
        QVERIFY(watcher.start(path, true, false));
        const QByteArray record = blockedRecord(QDateTime::currentDateTime(), "ads.example.net");
        // Both copies of the record in one write count, and a third copy in a later write counts
        // again. This differs from plain-line mode above, where a repeated line counts once.
        QVERIFY(append(path, record + record));
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 2, WaitMs);
        QVERIFY(append(path, record));
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 3, WaitMs);
    }

    // The proxy's log emptied at its start, or rotated away (moved, a new one
    // made, or for a while none at all): no record is lost or read twice.
    void truncatedOrRotatedLogKeepsBeingRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("rotated") << "rotate";
        QTest::newRow("rotated, new file later") << "rotate late";
    }

    void truncatedOrRotatedLogKeepsBeingRead()
    {
        QFETCH(QString, change);
        QTemporaryDir folder;
        const QString path = folder.filePath("blocked-names.log");
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(append(path, ""));
        FileWatcher watcher;
        QSignalSpy lines(&watcher, &FileWatcher::lineReaded);
        QVERIFY(watcher.start(path, true, false));
        QVERIFY(append(path, blockedRecord(now, "one.example.net") + blockedRecord(now, "two.example.net")));
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 2, WaitMs);

        // Reopening with Truncate empties the file while the watcher's read position is past its
        // end. The next record must then be read from the start of the emptied file.
        if (change == "truncate") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            // After the rename, the old file gets one more record, which the watcher must still
            // read. The append at the next change creates a new file under the old path.
            QVERIFY(QFile::rename(path, path + ".1"));
            QVERIFY(append(path + ".1", blockedRecord(now, "late.example.net")));
            // Leaves the path with no file for two poll intervals before the new one appears.
            if (change == "rotate late")
                QTest::qWait(2 * FileWatcher::PollIntervalMs);
        }
        QVERIFY(append(path, blockedRecord(now, "three.example.net")));
        QTRY_VERIFY_WITH_TIMEOUT(texts(lines).contains("three.example.net"), WaitMs);
        // After three.example.net arrives, two more poll intervals pass, so that any second read
        // of a record would show up before the exact comparison.
        QTest::qWait(2 * FileWatcher::PollIntervalMs);
        // What the old file got before the watcher saw it go is read too.
        QStringList expected{"one.example.net", "two.example.net", "three.example.net"};
        // In both rotation rows, the record written to the moved file must come between two and
        // three, so the old file is drained before the new one is read.
        if (change != "truncate")
            expected.insert(2, "late.example.net");
        QCOMPARE(texts(lines), expected);
    }

    void missingFileIsACriticalLine()
    {
        LogCapture log;
        FileWatcher watcher;
        // A file in a missing folder cannot be opened: start() returns false and logs one critical
        // message that names the path.
        QVERIFY(!watcher.start("/nonexistent/blocked-names.log", true, false));
        QVERIFY(
            log.contains(QtCriticalMsg, "FileWatcher: Can't open file '/nonexistent/blocked-names.log'!"));
    }

    // Hits of one name at these seconds; every hit renews the name's time.
    void threatTiming_data()
    {
        QTest::addColumn<QList<int>>("hits");
        QTest::addColumn<int>("threats");
        QTest::newRow("twice within 10 s") << QList<int>{0, 5} << 1;
        QTest::newRow("again after 11 s") << QList<int>{0, 11} << 2;
        // A gap of exactly 10 s still counts as a repeat. Only a gap of more than 10 s since the
        // name's previous hit, as in the 11 s row, yields a new report.
        QTest::newRow("again after exactly 10 s") << QList<int>{0, 10} << 1;
        // The gap never exceeds 10 s because each hit renews the time, so six hits over 25 s are
        // one report.
        QTest::newRow("every 5 s") << QList<int>{0, 5, 10, 15, 20, 25} << 1;
        QTest::newRow("every 5 s, then 10 s of silence") << QList<int>{0, 5, 15} << 1;
        QTest::newRow("every 5 s, then 11 s of silence") << QList<int>{0, 5, 16} << 2;
    }

    void threatTiming()
    {
        QFETCH(QList<int>, hits);
        QFETCH(int, threats);
        TestHost host;
        DnsProxyWatcher watcher;
        const QDateTime start = QDateTime::currentDateTime();
        QDateTime now = start;
        // The lambda captures now by reference, so each assignment below moves the watcher's clock
        // without any real waiting.
        watcher.setClock([&] { return now; });
        QSignalSpy reported(&watcher, &DnsProxyWatcher::newThreatDetected);
        for (int second : hits) {
            now = start.addSecs(second);
            // The slot is called directly; no log file is involved in this test.
            watcher.onNewThreatDetected("tracker.example.net");
        }
        QCOMPARE(reported.count(), threats);
        // Other names keep their own time.
        watcher.onNewThreatDetected("ads.example.net");
        QCOMPARE(reported.count(), threats + 1);
    }

    void watcherFollowsTheProxyLogs()
    {
        TestHost host;
        const QString folder = DnsProxyConfiguration::folderPath();
        QVERIFY(QDir().mkpath(folder));
        // Both logs exist in the configuration folder before the watcher is built. The watcher is
        // never started here, so following them begins on construction.
        QVERIFY(append(folder + "/blocked-names.log", ""));
        QVERIFY(append(folder + "/dnscrypt-proxy.log", "[NOTICE] Ready - listening\n"));
        DnsProxyWatcher watcher;
        QSignalSpy threats(&watcher, &DnsProxyWatcher::newThreatDetected);
        QSignalSpy logLines(&watcher, &DnsProxyWatcher::newLogLine);
        // Plain proxy lines come out through newLogLine whole, while a blocked-names record comes
        // out through newThreatDetected as its name field alone.
        QVERIFY(logLines.wait(WaitMs));
        QCOMPARE(logLines.at(0).at(0).toString(), QStringLiteral("[NOTICE] Ready - listening"));
        QVERIFY(append(folder + "/blocked-names.log",
                       blockedRecord(QDateTime::currentDateTime(), "ads.lab.test")));
        QVERIFY(threats.wait(WaitMs));
        QCOMPARE(threats.at(0).at(0).toString(), QStringLiteral("ads.lab.test"));
    }
};

QTEST_GUILESS_MAIN(TestDnsProxyWatcher)
#include "test_dnsproxywatcher.moc"

/*
 * Checks PortChecker against loopback ports, some of which a PortBlocker holds listening. Each
 * test takes a fresh run of ports from findFreePortRun, so the only listeners are the ones the
 * test opens. With check(true) the checker should report the first port that answers and then
 * stop. With check(false) it should report every answering port. When no port answers, it should
 * emit one timeout and log it.
 */
#include "FreePorts.h"
#include "PortChecker.h"

#include <QSignalSpy>
#include <QtTest>

class TestPortChecker : public QObject
{
    Q_OBJECT

private:
    // Builds count consecutive ports from first, e.g. portRun(5000, 3) gives 5000, 5001, 5002; the
    // ushort cast wraps anything above 65535.
    static QList<ushort> portRun(int first, int count)
    {
        QList<ushort> ports;
        for (int i = 0; i < count; ++i)
            ports.append(ushort(first + i));
        return ports;
    }

private slots:
    void firstAnsweringPortIsReportedOnce()
    {
        const int first = findFreePortRun(11);
        QVERIFY(first > 0);
        // Two listeners among eleven ports, so either may answer first; the check below accepts
        // both.
        PortBlocker listening3(first + 3, 1);
        PortBlocker listening8(first + 8, 1);

        PortChecker checker(QStringLiteral("127.0.0.1"), portRun(first, 11), 2);
        QSignalSpy available(&checker, &PortChecker::portIsAvailable);
        QSignalSpy timedOut(&checker, &PortChecker::timeout);
        checker.check(true);

        QVERIFY(available.wait(5000));
        // The signal's ushort argument comes back inside a QVariant, so value<ushort>() unpacks
        // it.
        const ushort port = available.at(0).at(0).value<ushort>();
        QVERIFY(port == first + 3 || port == first + 8);
        // Past the time limit: still one report and no timeout.
        QVERIFY(!timedOut.wait(2500));
        QCOMPARE(available.count(), 1);
        QCOMPARE(timedOut.count(), 0);
    }

    void everyAnsweringPortIsReportedWithoutStopOnFirst()
    {
        const int first = findFreePortRun(4);
        PortBlocker listening(first, 2);
        PortChecker checker(QStringLiteral("127.0.0.1"), portRun(first, 4), 2);
        QSignalSpy available(&checker, &PortChecker::portIsAvailable);
        checker.check(false);

        // Ports first and first + 1 listen and the other two stay closed, so exactly two reports
        // are expected.
        QTRY_COMPARE_WITH_TIMEOUT(available.count(), 2, 5000);
    }

    void noAnsweringPortTimesOutOnce()
    {
        const int first = findFreePortRun(11);
        PortChecker checker(QStringLiteral("127.0.0.1"), portRun(first, 11), 1);
        QSignalSpy available(&checker, &PortChecker::portIsAvailable);
        QSignalSpy timedOut(&checker, &PortChecker::timeout);
        // The checker logs this line when it times out; QTest fails the test if the message never
        // comes.
        QTest::ignoreMessage(QtInfoMsg, "PortChecker: Timeout");
        checker.check(true);

        QVERIFY(timedOut.wait(5000));
        // A second wait that sees nothing shows the timeout fires only once.
        QVERIFY(!timedOut.wait(500));
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(available.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPortChecker)
#include "test_portchecker.moc"

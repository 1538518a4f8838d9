/*
 * Qt Test cases for MultiPing and PingWin, run against an EchoResponder inside the namespace that
 * PrivateLoopback sets up. The kernel's own echo answers are switched off, so the responder's
 * delays alone decide timing. The ping helper drives one MultiPing batch through its
 * requestFinished signals up to lastRequestFinished, and gathers the addresses, values and final
 * log list. initTestCase skips the whole class unless the process is isolated.
 */
#pragma once

#include "EchoResponder.h"
#include "LogCapture.h"
#include "MultiPing.h"
#include "PingWin.h"
#include "PrivateLoopback.h"

#include <QtTest>

// Real echo requests over a private loopback: 127.0.0.11, .12 and .13 answer
// after 10, 20 and 30 ms, 127.0.0.98, .99 and .100 never answer, 127.0.0.50
// answers that it is unreachable, every other 127.x address answers at once.
class PingTests : public QObject
{
    Q_OBJECT

public:
    // isolated tells whether the process runs in its own network namespace; datagramSockets sets
    // whether ping_group_range admits unprivileged datagram ICMP sockets.
    PingTests(bool isolated, bool datagramSockets) : m_isolated(isolated), m_datagramSockets(datagramSockets)
    {
    }

private:
    const bool m_isolated;
    const bool m_datagramSockets;
    std::unique_ptr<EchoResponder> m_responder;

    // order and values come from requestFinished in emission order; log is the string list that
    // lastRequestFinished carries.
    struct Batch
    {
        QStringList order;
        QList<uint> values;
        QStringList log;
    };

    // Runs one batch to its end.
    static Batch ping(const QStringList& addresses)
    {
        MultiPing multiPing;
        QSignalSpy finished(&multiPing, &MultiPing::requestFinished);
        QSignalSpy last(&multiPing, &MultiPing::lastRequestFinished);
        multiPing.sendRequest(addresses);
        Batch batch;
        // A batch that has not ended within 5 s returns empty, so the comparisons that follow fail
        // instead of hanging.
        if (!last.wait(5000))
            return batch;
        for (const QList<QVariant>& arguments : qAsConst(finished)) {
            batch.order.append(arguments.at(0).toString());
            batch.values.append(arguments.at(1).toUInt());
        }
        // The first emission's first argument.
        batch.log = last.first().first().toStringList();
        return batch;
    }

private slots:
    void initTestCase()
    {
        if (!m_isolated)
            QSKIP("Needs root to ping inside a private network namespace");
        QVERIFY(PrivateLoopback::allowDatagramSockets(m_datagramSockets));
        // false: the kernel ignores echo requests, so only the responder answers and its delays
        // hold.
        QVERIFY(PrivateLoopback::setUp(false));
        const QHash<QString, int> delays{{"127.0.0.11", 10},
                                         {"127.0.0.12", 20},
                                         {"127.0.0.13", 30},
                                         {"127.0.0.98", EchoResponder::neverAnswers},
                                         {"127.0.0.99", EchoResponder::neverAnswers},
                                         {"127.0.0.100", EchoResponder::neverAnswers},
                                         {"127.0.0.50", EchoResponder::hostUnreachable}};
        m_responder = std::make_unique<EchoResponder>(delays);
        QVERIFY(m_responder->isValid());
    }

    void cleanupTestCase() { m_responder.reset(); }

    void fastestFirst()
    {
        const Batch batch = ping({"127.0.0.13", "127.0.0.11", "127.0.0.12"});
        // Requests sent slowest first still report in order of their answer delays: 10, 20, 30 ms.
        QCOMPARE(batch.order, (QStringList{"127.0.0.11", "127.0.0.12", "127.0.0.13"}));
        QVERIFY2(batch.values.at(0) >= 10 && batch.values.at(1) >= 20 && batch.values.at(2) >= 30,
                 qPrintable(batch.log.join(' ')));
        QCOMPARE(batch.log.size(), 3);
        QVERIFY(batch.log.at(0).startsWith(QLatin1String("127.0.0.11:")));
        QVERIFY(batch.log.at(1).startsWith(QLatin1String("127.0.0.12:")));
        QVERIFY(batch.log.at(2).startsWith(QLatin1String("127.0.0.13:")));
    }

    void unreachableAfterTheTimeOut()
    {
        const Batch batch = ping({"127.0.0.99", "127.0.0.11"});
        QCOMPARE(batch.order, (QStringList{"127.0.0.11", "127.0.0.99"}));
        // A timed-out address reads back as 100000 % 65536 = 34464, while its log line keeps the
        // full 100000.
        QCOMPARE(batch.values.at(1), 100000u % 65536u);
        QCOMPARE(batch.log.last(), QStringLiteral("127.0.0.99:100000"));
    }

    void unreachableAnswerEndsAtOnce()
    {
        LogCapture log;
        const Batch batch = ping({"127.0.0.11", "127.0.0.50"});
        QCOMPARE(batch.order, (QStringList{"127.0.0.11", "127.0.0.50"}));
        QCOMPARE(batch.log.first(), QStringLiteral("127.0.0.50:100000"));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("Pinger: IcmpCallbackData, reply status 11003")));
    }

    void equalValuesByAddressText()
    {
        const Batch batch = ping({"127.0.0.99", "127.0.0.100", "127.0.0.98"});
        QCOMPARE(batch.order, (QStringList{"127.0.0.100", "127.0.0.98", "127.0.0.99"}));
    }

    // An answer within the same millisecond is a success with a value of 0 ms,
    // not a failure.
    void immediateAnswer()
    {
        const Batch batch = ping({"127.0.0.1"});
        QCOMPARE(batch.order, QStringList{"127.0.0.1"});
        // The bound is loose, but it still excludes the 34464 a failure would read as.
        QVERIFY2(batch.values.first() < 1000, qPrintable(batch.log.join(' ')));
    }

    void failedSendStillEndsTheBatchFirst()
    {
        LogCapture log;
        const Batch batch = ping({"127.0.0.11", "not an address"});
        QCOMPARE(batch.order, (QStringList{"127.0.0.11", "not an address"}));
        QCOMPARE(batch.log.first(), QStringLiteral("not an address:100000"));
        QVERIFY(log.count(QtCriticalMsg,
                          QRegularExpression(QStringLiteral("^Pinger: IcmpSendEcho2: error \\d+\n$"))) == 1);
    }

    void oneReportPerRequest()
    {
        PingWin ping;
        QSignalSpy finished(&ping, &PingWin::finished);
        ping.start(QStringLiteral("127.0.0.11"), 1000);
        // start must not emit finished synchronously.
        QVERIFY(finished.isEmpty());
        QVERIFY(finished.wait(5000));
        // The extra 1.5 s wait checks that no second report follows the first.
        QVERIFY(!finished.wait(1500));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
    }

    void killedRequestReachesNobody()
    {
        PingWin ping;
        QSignalSpy finished(&ping, &PingWin::finished);
        ping.start(QStringLiteral("127.0.0.13"), 1000);
        // kill comes right after start, well before the 30 ms answer, and no finished may arrive
        // afterwards.
        ping.kill();
        QVERIFY(!finished.wait(1500));
    }

    void receiverMayDeleteTheBatch()
    {
        auto* multiPing = new MultiPing();
        QPointer<MultiPing> guard(multiPing);
        // The receiver deletes the sender inside its own lastRequestFinished emission; the
        // QPointer turns null once the object is gone, which the retry macro polls for up to 5 s.
        connect(multiPing, &MultiPing::lastRequestFinished, multiPing, [multiPing] { delete multiPing; });
        multiPing->sendRequest(QStringList{"127.0.0.11", "127.0.0.12"});
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    }

    void manyAddressesAtOnce()
    {
        QStringList addresses;
        for (int i = 1; i <= 100; ++i)
            addresses.append(QStringLiteral("127.0.1.%1").arg(i));
        addresses.append(QStringLiteral("127.0.0.99"));
        const Batch batch = ping(addresses);
        QCOMPARE(batch.order.size(), 101);
        QCOMPARE(batch.order.last(), QStringLiteral("127.0.0.99"));
        // Exactly one timeout value among the 101 reports.
        QCOMPARE(batch.values.count(100000u % 65536u), 1);
    }
};

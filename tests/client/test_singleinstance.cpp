#include "SingleInstance.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

// Each case gets its own session runtime folder, so instances of other tests
// and of a running client never meet these.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartBecomesPrimary();
    void laterStartHandsItsMessageToTheFirst();
    void lockOfAKilledInstanceIsTakenOver();
    void unansweredStartGivesUpAfterTheTimeOut();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    const QString m_id = QStringLiteral("Orvane VPN");
};

void SingleInstanceTest::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
}

void SingleInstanceTest::firstStartBecomesPrimary()
{
    SingleInstance instance(m_id);
    QVERIFY(instance.start(QString(), 1000));
    QVERIFY(instance.isPrimary());
    QVERIFY(SingleInstance::lockFilePath(m_id).startsWith(m_runtime->path()));
    QVERIFY(QFile::exists(SingleInstance::socketPath(m_id)));
}

void SingleInstanceTest::laterStartHandsItsMessageToTheFirst()
{
    SingleInstance first(m_id);
    QVERIFY(first.start(QString()));
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    // The second start blocks until the first has read the message, so it runs
    // beside the first one's event loop.
    bool secondIsPrimary = true;
    std::thread second([&] {
        SingleInstance later(m_id);
        secondIsPrimary = later.start(QStringLiteral("raise"));
    });
    QVERIFY(received.wait(5000));
    second.join();
    QVERIFY(!secondIsPrimary);
    QCOMPARE(received.first().first().toString(), QStringLiteral("raise"));
}

void SingleInstanceTest::lockOfAKilledInstanceIsTakenOver()
{
    // A lock file and socket as a killed client leaves them: its process id is gone.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForFinished());
    const qint64 deadProcessId = ended.processId() ? ended.processId() : 999999;
    QFile lock(SingleInstance::lockFilePath(m_id));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadProcessId) + "\ntest_singleinstance\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socketLeftOver(SingleInstance::socketPath(m_id));
    QVERIFY(socketLeftOver.open(QIODevice::WriteOnly));
    socketLeftOver.close();

    SingleInstance instance(m_id);
    QVERIFY(instance.start(QString(), 2000));
    QVERIFY(instance.isPrimary());
}

void SingleInstanceTest::unansweredStartGivesUpAfterTheTimeOut()
{
    // A live holder of the lock that never listens: a client on its way out.
    QLockFile holder(SingleInstance::lockFilePath(m_id));
    QVERIFY(holder.tryLock(0));
    QTest::ignoreMessage(QtWarningMsg, "SingleInstance: The running instance does not answer");
    SingleInstance instance(m_id);
    QVERIFY(!instance.start(QString(), 500));
    QVERIFY(!instance.isPrimary());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"

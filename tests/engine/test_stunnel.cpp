/*
 * Runs Stunnel against a shell script written to Stunnel::programPath(), so each test can see what
 * the wrapper was started with. The script appends its process id to a pids file and copies its
 * first argument, the configuration file, to config-seen. It then prints the readiness text either
 * whole or split around a gate file. The tests check the written configuration and its removal
 * after readiness, and that a second start stops the first wrapper while destruction stops the
 * second. They also check that readiness text split over two reads is not taken as readiness, and
 * that a host with a line break or blank, or an empty host, is refused before anything runs.
 */
#include "LogCapture.h"
#include "Stunnel.h"
#include "TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One wait limit, in milliseconds, shared by every signal wait in these tests.
const int WaitMs = 5000;

// Stands in for stunnel: records its process id and the configuration it was
// given, then either reports readiness at once or splits the readiness text
// around a gate file that the test creates.
const char* const FakeStunnel = R"(#!/bin/sh
echo $$ >> "$FAKE_STUNNEL_DIR/pids"
cat "$1" > "$FAKE_STUNNEL_DIR/config-seen"
case $FAKE_STUNNEL_MODE in
  split)
    printf 'LOG5[ui]: Configuration succ'
    while [ ! -e "$FAKE_STUNNEL_DIR/gate" ]; do sleep 0.05; done
    printf 'essful\n'
    ;;
  *)
    echo 'LOG5[ui]: Configuration successful'
    exec sleep 600
    ;;
esac
)";

// The pids file is removed in init, so an empty list means no wrapper has started in this test.
QStringList startedProcessIds(const QString& folder)
{
    QFile file(folder + QStringLiteral("/pids"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Relies on Linux: a process counts as running while its /proc entry exists.
bool isRunning(const QString& processId)
{
    return QFileInfo::exists(QStringLiteral("/proc/") + processId);
}

} // namespace

class TestStunnel : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup, so each test runs against a fresh host and its
    // shared data folder.
    std::unique_ptr<TestHost> m_host;
    QTemporaryDir m_fakeFolder;
    // Set only after the script is in place, so cleanupTestCase removes nothing when setup failed.
    bool m_createdProgram = false;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fakeFolder.isValid());
        // The script reads FAKE_STUNNEL_DIR from the environment it inherits from this test
        // program.
        qputenv("FAKE_STUNNEL_DIR", m_fakeFolder.path().toUtf8());
        // The program's place beside this test program; a run that crashed may
        // have left the stand-in there.
        const QString program = Stunnel::programPath();
        QFile::remove(program);
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FakeStunnel);
        file.close();
        // Owner read, write and execute permissions are enough for the script to be launched.
        QVERIFY(
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_createdProgram = true;
    }

    void cleanupTestCase()
    {
        if (m_createdProgram)
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/stunnel")).removeRecursively();
    }

    void init()
    {
        m_host = std::make_unique<TestHost>();
        // Every test starts in ready mode; the split test switches the mode before starting.
        qputenv("FAKE_STUNNEL_MODE", "ready");
        // Removes the files a previous test left, so pid counts, the seen configuration and the
        // gate belong to this test alone.
        for (const QString& name :
             {QStringLiteral("pids"), QStringLiteral("config-seen"), QStringLiteral("gate")})
            QFile::remove(m_fakeFolder.filePath(name));
    }

    void cleanup() { m_host.reset(); }

    void readyWrapperGetsItsConfigurationWhichIsThenRemoved()
    {
        LogCapture log;
        Stunnel stunnel;
        QSignalSpy started(&stunnel, &Stunnel::started);
        // start returns true once the wrapper is launched; started(true) follows only after the
        // script prints its readiness line.
        QVERIFY(stunnel.start(QStringLiteral("203.0.113.7")));
        QVERIFY(started.wait(WaitMs));
        QCOMPARE(started.at(0).at(0).toBool(), true);

        QFile seen(m_fakeFolder.filePath(QStringLiteral("config-seen")));
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(seen.readAll(), QByteArray("sslVersion = TLSv1.2\r\n"
                                            "socket = l:TCP_NODELAY=1\r\n"
                                            "socket = r:TCP_NODELAY=1\r\n"
                                            "client = yes\r\n"
                                            "\r\n"
                                            "\r\n"
                                            "[openvpn]\r\n"
                                            "accept = 127.0.0.1:1194\r\n"
                                            "connect = 203.0.113.7:443\r\n"));
        QCOMPARE(Stunnel::configFilePath(),
                 m_host->sharedDataFolder() + QStringLiteral("/config/stunnel.conf"));
        // After readiness the configuration file is gone, even though the wrapper is still
        // running.
        QVERIFY(!QFile::exists(Stunnel::configFilePath()));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("Stunnel: Process started with args: '%1', '%2'")
                                            .arg(Stunnel::programPath(), Stunnel::configFilePath())));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("Stunnel: Configuration successful")));
    }

    void secondStartAndDestructionStopTheRunningWrapper()
    {
        LogCapture log;
        auto stunnel = std::make_unique<Stunnel>();
        QSignalSpy started(stunnel.get(), &Stunnel::started);
        QVERIFY(stunnel->start(QStringLiteral("203.0.113.7")));
        QVERIFY(started.wait(WaitMs));
        // A second start while the first wrapper runs stops that wrapper, as the single "Stop
        // process" log line confirms.
        QVERIFY(stunnel->start(QStringLiteral("198.51.100.4")));
        QVERIFY(started.wait(WaitMs));

        const QStringList processIds = startedProcessIds(m_fakeFolder.path());
        QCOMPARE(processIds.size(), 2);
        QVERIFY(!isRunning(processIds.at(0)));
        QVERIFY(isRunning(processIds.at(1)));
        QCOMPARE(log.count(QtInfoMsg, QStringLiteral("Stunnel: Stop process")), 1);

        // Destroying the Stunnel object stops the wrapper that is still running.
        stunnel.reset();
        QVERIFY(!isRunning(processIds.at(1)));
    }

    void readinessTextSplitOverTwoReadsIsNotReadiness()
    {
        qputenv("FAKE_STUNNEL_MODE", "split");
        LogCapture log;
        Stunnel stunnel;
        QSignalSpy started(&stunnel, &Stunnel::started);
        // The QProcess child exists before start, so the spies attach to the same process object
        // that start then uses.
        QProcess* process = stunnel.findChild<QProcess*>();
        QVERIFY(process);
        QSignalSpy firstPiece(process, &QProcess::readyRead);
        QSignalSpy finished(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));

        QVERIFY(stunnel.start(QStringLiteral("203.0.113.7")));
        // The first readyRead holds only the first piece; creating the gate lets the script print
        // the rest and exit.
        QVERIFY(firstPiece.wait(WaitMs));
        QFile gate(m_fakeFolder.filePath(QStringLiteral("gate")));
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.close();
        QVERIFY(finished.wait(WaitMs));

        // Each read is checked on its own, so readiness text split over two reads never emits
        // started.
        QCOMPARE(started.count(), 0);
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("Stunnel: Process finished with exit code '0' and status '0'")));
        // A wrapper that never became ready leaves no configuration behind.
        stunnel.stop();
        QVERIFY(!QFile::exists(Stunnel::configFilePath()));
    }

    void hostsThatWouldAddDirectivesAreRefused_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("line break") << "vpn.example\nexec = /bin/sh";
        QTest::newRow("blank") << "vpn.example exec";
        QTest::newRow("empty") << "";
    }

    void hostsThatWouldAddDirectivesAreRefused()
    {
        QFETCH(QString, host);
        Stunnel stunnel;
        QSignalSpy started(&stunnel, &Stunnel::started);
        // The host is refused before any file is written or any process is launched.
        QVERIFY(!stunnel.start(host));
        QVERIFY(!QFile::exists(Stunnel::configFilePath()));
        // A wrapper started all the same would report its configuration by now.
        QVERIFY(!started.wait(200));
        // An empty pid list shows the script never ran.
        QVERIFY(startedProcessIds(m_fakeFolder.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStunnel)
#include "test_stunnel.moc"

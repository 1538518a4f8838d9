// Starting a process as the system does, and looking at its end without
// collecting it: what the runner service's starts rely on.

#include "host/ProcessControl.h"
#include "host/ProcessStatus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace {

// Runs the shell command through startProcess and waits for its end; its exit code.
int runShell(const std::string& command)
{
    const long long processId = host::startProcess("/bin/sh", {"-c", command});
    return processId > 0 ? host::waitForChild(processId) : -1;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProcessControl : public QObject
{
    Q_OBJECT

private slots:
    // The service holds sockets and files that no program it starts may use.
    void startedProcessGetsOnlyTheStandardDescriptors()
    {
        QTemporaryDir folder;
        const int inheritable = ::open("/dev/null", O_RDONLY);
        QVERIFY(inheritable > STDERR_FILENO);
        const std::string listing = folder.filePath("fds").toStdString();
        QCOMPARE(runShell("ls /proc/$$/fd > '" + listing + "'"), 0);
        ::close(inheritable);
        // The shell's own redirection takes a descriptor of its own.
        const QList<QByteArray> descriptors = readAll(QString::fromStdString(listing)).split('\n');
        QVERIFY2(!descriptors.contains(QByteArray::number(inheritable)),
                 readAll(QString::fromStdString(listing)));
    }

    // POCO's threads block SIGTERM: a started program must still end on it.
    void startedProcessHasNoBlockedSignals()
    {
        QTemporaryDir folder;
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &stop, &previous);
        const std::string status = folder.filePath("status").toStdString();
        const int exitCode = runShell("grep SigBlk /proc/$$/status > '" + status + "'");
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        QCOMPARE(exitCode, 0);
        QCOMPARE(readAll(QString::fromStdString(status)).simplified(),
                 QByteArray("SigBlk: 0000000000000000"));
    }

    void waitForChildGivesTheExitCode_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("exit code") << "exit 3" << 3;
        QTest::newRow("ended by a signal, as a shell reports it") << "kill -KILL $$" << 128 + SIGKILL;
    }

    void waitForChildGivesTheExitCode()
    {
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QCOMPARE(runShell(command.toStdString()), exitCode);
    }

    void waitForNoChildIsAnError() { QCOMPARE(host::waitForChild(::getpid()), -1); }

    void missingProgramIsReported()
    {
        QCOMPARE(host::startProcess("/nonexistent/program", {}), 0LL);
        QCOMPARE(errno, ENOENT);
    }

    // Until collected, an ended child keeps its id: nothing else can take it.
    void endIsSeenWithoutCollecting()
    {
        const long long processId = host::startProcess("/bin/sh", {"-c", "exit 3"});
        QVERIFY(processId > 0);
        QTRY_VERIFY_WITH_TIMEOUT(host::hasChildEnded(processId), 10000);
        QVERIFY(host::hasChildEnded(processId));
        QCOMPARE(host::finishedChildExitCode(processId, false), std::optional<int>(3));
        QCOMPARE(host::finishedChildExitCode(processId, false), std::optional<int>(-1));
    }
};

QTEST_GUILESS_MAIN(TestProcessControl)
#include "test_processcontrol.moc"

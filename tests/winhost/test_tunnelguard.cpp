// The lab's resolver file under a WireGuard tunnel: the tunnel's DNS servers
// while its process runs, the adapter's again after a clean stop or after the
// process was killed, and adapter changes in between kept for that moment.

#include "ResolverFile.h"
#include "TunnelGuard.h"
#include "host/ProcessStatus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The tunnel's DNS server, held while the tunnel runs, and the user's own resolver text, whose
// options line must come through every change.
const std::string TunnelServer = "10.66.0.1";
const QByteArray UserFile = "nameserver 10.77.0.53\noptions timeout:1 attempts:1\n";

// A namespace's resolver file of this test's own, named by the lab's switch.
class LabResolver
{
public:
    // The name carries the test's pid, so separate runs do not share a folder.
    LabResolver() : m_name(QStringLiteral("guardtest-%1").arg(::getpid()))
    {
        QDir().mkpath(folder());
        QFile file(filePath());
        // ready records whether the first text was written in full; the test checks it before
        // relying on the file.
        ready = file.open(QIODevice::WriteOnly) && file.write(UserFile) == UserFile.size();
        // Set after the file exists and before the fork below, so the forked tunnel process
        // inherits it.
        qputenv("WINHOST_RESOLVER_NETNS", m_name.toLatin1());
    }
    ~LabResolver()
    {
        // The variable is unset first, then the folder is removed with everything in it.
        qunsetenv("WINHOST_RESOLVER_NETNS");
        QDir(folder()).removeRecursively();
    }
    QString folder() const { return QStringLiteral("/etc/netns/") + m_name; }
    QString filePath() const { return folder() + QStringLiteral("/resolv.conf"); }
    QByteArray text() const
    {
        QFile file(filePath());
        // A file that cannot be opened reads as empty text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What netsh does when the DNS helper changes the default adapter.
    bool setAdapterServers(const std::vector<std::string>& servers) const
    {
        return ResolverFile::update(filePath().toStdString(), [&](const std::string& text) {
            return ResolverFile::withAdapterServers(text, servers);
        });
    }

    bool ready = false;

private:
    QString m_name;
};

// A process that has ended and been reaped.
long endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForFinished();
    // The pid of a process that has already been reaped names a holder that has ended; 999999 is
    // used when no positive id is reported.
    return process.processId() > 0 ? long(process.processId()) : 999999;
}

} // namespace

class TestTunnelGuard : public QObject
{
    Q_OBJECT

private slots:
    void resolverText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected");
        // This test's own pid marks a holder that is still running.
        const QByteArray self = QByteArray::number(qint64(::getpid()));
        const QByteArray ended = QByteArray::number(qint64(endedProcess()));
        // A held file: a comment naming the holder, the adapter's servers kept in a second
        // comment, then the tunnel's server as the live nameserver, with the search line left as
        // it is.
        const QByteArray held =
            "# winhost: held by process " + self +
            "\n# winhost: adapter nameserver 10.77.0.53\nnameserver 10.66.0.1\nsearch lab\n";
        QTest::newRow("adapter change, nothing held")
            << QByteArray("nameserver 10.77.0.53\nsearch lab\n") << "adapter"
            << QByteArray("nameserver 10.0.0.9\nsearch lab\n");
        QTest::newRow("adapter change while held") << held << "adapter"
                                                   << "# winhost: held by process " + self +
                                                          "\n# winhost: adapter nameserver 10.0.0.9\n"
                                                          "nameserver 10.66.0.1\nsearch lab\n";
        QTest::newRow("adapter change, holder ended") << QByteArray(held).replace(self, ended) << "adapter"
                                                      << QByteArray("nameserver 10.0.0.9\nsearch lab\n");
        QTest::newRow("taken over from an ended holder")
            << QByteArray(held).replace(self, ended).replace("10.66.0.1", "10.55.0.1") << "hold" << held;
        // The parent process is running, so its heldBy leaves this process's hold alone.
        QTest::newRow("another running holder keeps it") << held << "hold by parent" << held;
        QTest::newRow("given back") << held << "release" << QByteArray("nameserver 10.77.0.53\nsearch lab\n");
        QTest::newRow("given back by another: unchanged") << held << "release by parent" << held;
        // A server text with a line break in it is dropped whole: the hold comments are written
        // but no nameserver line, so no extra line gets in.
        QTest::newRow("no line but addresses")
            << QByteArray("nameserver 10.77.0.53\n") << "hold bad"
            << "# winhost: held by process " + self + "\n# winhost: adapter nameserver 10.77.0.53\n";
    }

    void resolverText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        const std::string before = text.toStdString();
        std::string after;
        // Each change word names one call; anything else falls through to releasedBy from the
        // parent.
        if (change == "adapter")
            after = ResolverFile::withAdapterServers(before, {"10.0.0.9"});
        else if (change == "hold")
            after = ResolverFile::heldBy(before, ::getpid(), {TunnelServer});
        else if (change == "hold by parent")
            after = ResolverFile::heldBy(before, ::getppid(), {"10.55.0.1"});
        else if (change == "hold bad")
            after = ResolverFile::heldBy(before, ::getpid(), {"10.66.0.1\nnameserver 1.2.3.4"});
        else if (change == "release")
            after = ResolverFile::releasedBy(before, ::getpid());
        else
            after = ResolverFile::releasedBy(before, ::getppid());
        QCOMPARE(QByteArray::fromStdString(after), expected);
    }

    void resolverGoesBackWithTheTunnel_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<QString>("programName");
        QTest::addColumn<bool>("programEnds");
        // programEnds says whether the guard should end the program: only after a kill, and only
        // while the program still has the tunnel program's name.
        QTest::newRow("clean stop") << false << "wireguard-go" << false;
        QTest::newRow("tunnel process killed") << true << "wireguard-go" << true;
        // The recorded id belongs to another program by now: it is none of the guard's business.
        QTest::newRow("tunnel process killed, id taken over") << true << "sleep" << false;
    }

    // A process of its own holds the guard, as the tunnel service does.
    void resolverGoesBackWithTheTunnel()
    {
        QFETCH(bool, killed);
        QFETCH(QString, programName);
        QFETCH(bool, programEnds);
        if (::geteuid() != 0)
            QSKIP("The lab's resolver files under /etc/netns need root");
        LabResolver resolver;
        QVERIFY(resolver.ready);
        // Plays wireguard-go: sleep under the program's name.
        QTemporaryDir programs;
        const QString program = programs.filePath(programName);
        // A symbolic link to sleep gives the process the row's program name without copying the
        // file.
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("sleep")), program));
        QProcess wireGuard;
        wireGuard.start(program, {QStringLiteral("600")});
        QVERIFY(wireGuard.waitForStarted());
        // ready tells the parent that the hold is in place; stop tells the child to end cleanly.
        int ready[2];
        int stop[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(stop) == 0);

        // The guard runs in a forked child, so it can be killed without killing the test.
        const pid_t tunnel = ::fork();
        if (tunnel == 0) {
            TunnelGuard guard;
            std::string error;
            // Exit codes 2 and 3 tell a failed start from a failed hold; _exit skips the exit
            // handlers the child inherited from the test process.
            if (!guard.start())
                ::_exit(2);
            guard.watchWireGuard(pid_t(wireGuard.processId()));
            if (!guard.holdResolver({TunnelServer}, &error))
                ::_exit(3);
            [[maybe_unused]] const ssize_t written = ::write(ready[1], "u", 1);
            char byte;
            [[maybe_unused]] const ssize_t read = ::read(stop[0], &byte, 1);
            // A clean stop has stopped wireguard-go itself.
            guard.watchWireGuard(0);
            guard.stop();
            ::_exit(0);
        }
        QVERIFY(tunnel > 0);
        char byte = 0;
        // This blocks until the child has written its byte, so the file is already held when it is
        // read below.
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        QVERIFY(resolver.text().startsWith("# winhost: held by process"));
        QVERIFY(resolver.text().contains("\nnameserver 10.66.0.1\n"));

        // The DNS helper restores the user's servers before the tunnel ends.
        QVERIFY(resolver.setAdapterServers({"10.77.0.54"}));
        QVERIFY(resolver.text().contains("\nnameserver 10.66.0.1\n"));

        // SIGKILL lets no code run in the child, so a restore after it cannot come from
        // guard.stop(); a byte on stop takes the clean path instead.
        if (killed)
            QCOMPARE(::kill(tunnel, SIGKILL), 0);
        else
            QCOMPARE(::write(stop[1], "s", 1), ssize_t(1));
        int status = 0;
        QCOMPARE(::waitpid(tunnel, &status, 0), tunnel);
        // A killed child must show a signal, and a stopped one must show exit code 0.
        QVERIFY(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(stop[0]);
        ::close(stop[1]);
        // QTRY_COMPARE polls until the file matches: the adapter server set during the hold, the
        // user's options line, and no hold comments.
        QTRY_COMPARE(resolver.text(), QByteArray("nameserver 10.77.0.54\noptions timeout:1 attempts:1\n"));
        // Only a killed tunnel leaves a wireguard-go for the guard to end.
        const long wireGuardProcess = long(wireGuard.processId());
        if (programEnds)
            QTRY_VERIFY(!host::isProcessRunning(wireGuardProcess));
        else
            QVERIFY(host::isProcessRunning(wireGuardProcess));
        // The sleep process is ended here in every row, whether or not the guard left it running.
        wireGuard.kill();
        wireGuard.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestTunnelGuard)
#include "test_tunnelguard.moc"

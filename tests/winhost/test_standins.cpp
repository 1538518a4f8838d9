/*
 * Checks the command-line tools that TestHost::installStandIns provides by running them as child
 * processes, the way callers run cmd, route and taskkill, and comparing exit codes, standard
 * output and standard error byte for byte. runTool starts one tool and gathers its results into a
 * ToolRun. Each test installs the tools into a fresh TestHost before running any of them. The
 * child helper program gives the tools a known process to act on, through the --print, --exit and
 * --sleep options the rows use.
 */
#include "ScopedProcess.h"
#include "TestHost.h"

#include <QProcess>
#include <QtTest>

namespace {

QString childHelper()
{
    // The folder comes from the build's COMMON_TEST_HELPERS_DIR definition, joined to the file
    // name by string-literal concatenation.
    return QStringLiteral(COMMON_TEST_HELPERS_DIR "/child-helper");
}

struct ToolRun
{
    // -1 stays when the tool timed out or did not exit normally, so a crash never passes as an
    // exit code.
    int exitCode = -1;
    // Standard output and standard error are kept apart, so a test can tell which stream a message
    // went to.
    QByteArray output;
    QByteArray errors;
};

// Runs a stand-in by its plain name, found on the host's PATH as callers find it.
ToolRun runTool(const QString& name, const QStringList& arguments)
{
    QProcess process;
    process.start(name, arguments);
    ToolRun run;
    // A tool still running after 30 s is killed and waited for, and the result keeps exit code -1
    // with both streams empty.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace

class StandInsTest : public QObject
{
    Q_OBJECT

private slots:
    void cmdRunsAndJoinedParts_data();
    void cmdRunsAndJoinedParts();
    void routePrintListsInterfaces();
    void taskkillEndsProcessesByName_data();
    void taskkillEndsProcessesByName();
    void taskkillReportsNotFound();
};

void StandInsTest::cmdRunsAndJoinedParts_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");
    const QString helper = childHelper();
    // chcp's code-page line ends in CR LF, and the helper's output follows it with no line end, as
    // the expected bytes show.
    QTest::newRow("chcp then a program")
        << "chcp 437 && " + helper + " --print ok" << QByteArray("Active code page: 437\r\nok") << 0;
    // Backslash-quote inside quotes is a literal quote, so the second argument comes out as |"c",
    // and the two --print outputs run together with no separator.
    QTest::newRow("quoted argument stays whole")
        << helper + " --print \"a b\" --print \"|\\\"c\\\"\"" << QByteArray("a b|\"c\"") << 0;
    QTest::newRow("&& inside quotes") << helper + " --print \"x && y\"" << QByteArray("x && y") << 0;
    // The helper prints a and exits with 3; && runs the next part only after exit code 0, so b
    // never appears and 3 is the result.
    QTest::newRow("failing part stops the rest")
        << helper + " --print a --exit 3 && " + helper + " --print b" << QByteArray("a") << 3;
    QTest::newRow("exit code of the last part")
        << "chcp 437 && " + helper + " --exit 5" << QByteArray("Active code page: 437\r\n") << 5;
    // A program that cannot be found gives exit code 127 and nothing on standard output.
    QTest::newRow("unknown program") << "no-such-program-here /x" << QByteArray() << 127;
}

void StandInsTest::cmdRunsAndJoinedParts()
{
    QFETCH(QString, commandLine);
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);

    TestHost host;
    QVERIFY(host.installStandIns());
    // The whole command line goes as one argument after /C.
    const ToolRun run = runTool(QStringLiteral("cmd"), {"/C", commandLine});
    QCOMPARE(run.output, output);
    QCOMPARE(run.exitCode, exitCode);
}

void StandInsTest::routePrintListsInterfaces()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    host::EmulatedAdapter wintun;
    wintun.guid = QStringLiteral("{33333333-0000-0000-0000-000000000000}");
    wintun.description = QStringLiteral("Wintun Userspace Tunnel");
    wintun.interfaceIndex = 25;
    wintun.deviceId = QStringLiteral("Wintun");
    QVERIFY(host.addAdapter(
        host::HostSeed::tapAdapter(QStringLiteral("{11111111-0000-0000-0000-000000000000}"), 12)));
    QVERIFY(host.addAdapter(wintun));

    const ToolRun run = runTool(QStringLiteral("route.exe"), {"print"});
    QCOMPARE(run.exitCode, 0);
    // Every line, the last one included, must end in CR LF; splitting on LF leaves an empty last
    // element, which the loop skips by stopping one short.
    QVERIFY(run.output.endsWith("\r\n"));
    const QList<QByteArray> lines = run.output.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
    QCOMPARE(lines.mid(1, 5),
             (QList<QByteArray>{"Interface List\r", " 12...00 ff 4a 1b 2c 0c ......TAP-Windows Adapter V9\r",
                                " 25...........................Wintun Userspace Tunnel\r",
                                "  1...........................Software Loopback Interface 1\r",
                                QByteArray(75, '=') + '\r'}));
    // The route table header only has to appear somewhere in the output.
    QVERIFY(lines.contains("IPv4 Route Table\r"));
}

void StandInsTest::taskkillEndsProcessesByName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<bool>("force");
    // %1 is this test's process id: names of their own, so that only this test's process matches.
    QTest::newRow("exact name, forced") << "sleeper-%1.exe"
                                        << "sleeper-%1.exe" << true;
    // Image names match whatever their letter case; the message echoes the name as it was given to
    // /im.
    QTest::newRow("letter case ignored") << "sleeper-%1.exe"
                                         << "SLEEPER-%1.EXE" << true;
    // A name given with .exe still matches a program file that has no suffix.
    QTest::newRow("program without .exe") << "sleeper-%1"
                                          << "sleeper-%1.exe" << true;
    // Without /f the tool asks the process to end instead of forcing it, and its message differs.
    QTest::newRow("asked to end") << "sleeper-%1.exe"
                                  << "sleeper-%1.exe" << false;
}

void StandInsTest::taskkillEndsProcessesByName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, imageName);
    QFETCH(bool, force);
    // With process id 4242, sleeper-%1.exe becomes sleeper-4242.exe.
    fileName = fileName.arg(QCoreApplication::applicationPid());
    imageName = imageName.arg(QCoreApplication::applicationPid());

    TestHost host;
    QVERIFY(host.installStandIns());
    const QString program = host.root() + QLatin1Char('/') + fileName;
    // Copying the helper under the row's file name gives the sleeping process the image name
    // taskkill has to find.
    QVERIFY(QFile::copy(childHelper(), program));
    ScopedProcess sleeper(program, {"--sleep", "60"});
    QVERIFY(sleeper.isRunning());
    const qint64 processId = sleeper.processId();

    QStringList arguments{"/im", imageName};
    // /f goes first, so the arguments become /f /im name.
    if (force)
        arguments.prepend(QStringLiteral("/f"));
    const ToolRun run = runTool(QStringLiteral("taskkill"), arguments);
    // The wait comes before the checks, because a failing check returns from the test at once.
    const bool ended = sleeper.waitForEnd(30000);

    QCOMPARE(run.exitCode, 0);
    const QString expected =
        force ? QStringLiteral("SUCCESS: The process \"%1\" with PID %2 has been terminated.\r\n")
              : QStringLiteral("SUCCESS: Sent termination signal to the process \"%1\" with PID %2.\r\n");
    QCOMPARE(QString::fromLocal8Bit(run.output), expected.arg(imageName).arg(processId));
    QVERIFY(ended);
    // A forced end and an asked end both leave the sleeper with a crash exit status, not a normal
    // exit.
    QCOMPARE(sleeper.process().exitStatus(), QProcess::CrashExit);
}

void StandInsTest::taskkillReportsNotFound()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    const ToolRun run = runTool(QStringLiteral("taskkill.exe"), {"/f", "/im", "no-such-process-here.exe"});
    // An unmatched name gives exit code 128 and reports only on standard error.
    QCOMPARE(run.exitCode, 128);
    QCOMPARE(run.output, QByteArray());
    QCOMPARE(run.errors, QByteArray("ERROR: The process \"no-such-process-here.exe\" not found.\r\n"));
}

QTEST_GUILESS_MAIN(StandInsTest)
#include "test_standins.moc"

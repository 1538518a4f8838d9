/*
 * Drives ChildProcess against the child-helper program, whose arguments choose what it prints, how
 * long it sleeps and its exit code. The asynchronous start is checked through processFinished and
 * its success flag, with warnings read from a LogCapture. The blocking run is checked on how it
 * splits output into lines and on what it returns when it does not read the output. A missing
 * program is tried on both paths.
 */
#include "ChildProcess.h"
#include "LogCapture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QString childHelper()
{
    // The helper folder is given by the build.
    return QStringLiteral(COMMON_TEST_HELPERS_DIR "/child-helper");
}

} // namespace

class ChildProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsSuccessOnlyForNormalExitZero_data();
    void reportsSuccessOnlyForNormalExitZero();
    void startKillsTheRunningProcessFirst();
    void missingProgramOnlyWarns();
    void runSplitsOutputKeepingEmptyPieces_data();
    void runSplitsOutputKeepingEmptyPieces();
    void runOfMissingProgramGivesNothing();
};

void ChildProcessTest::reportsSuccessOnlyForNormalExitZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("success");
    QTest::newRow("exit 0") << QStringList{"--exit", "0"} << true;
    QTest::newRow("exit 3") << QStringList{"--exit", "3"} << false;
    // Prints, then exits with the helper's default of 0, so output does not change the success
    // flag.
    QTest::newRow("output, then exit 0") << QStringList{"--print", "hello\\n"} << true;
}

void ChildProcessTest::reportsSuccessOnlyForNormalExitZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, success);

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::processFinished);
    process.start(childHelper(), arguments);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), success);
}

void ChildProcessTest::startKillsTheRunningProcessFirst()
{
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::processFinished);
    // A sixty-second sleep keeps the first child running when the second start comes.
    process.start(childHelper(), {"--sleep", "60"});

    LogCapture log;
    // The kill is reported before start returns: processFinished with false and a crash warning,
    // with no event loop in between.
    process.start(childHelper(), {"--exit", "0"});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).first().toBool(), false);
    QVERIFY(log.contains(QtWarningMsg, "ChildProcess: Error occured: crashed"));

    // The second child's success arrives later, through the event loop.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).first().toBool(), true);
}

void ChildProcessTest::missingProgramOnlyWarns()
{
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::processFinished);
    LogCapture log;
    process.start(QStringLiteral("/nonexistent/folder/program.exe"), {});
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, "ChildProcess: Error occured: failed to start"),
                             10000);
    // Events are processed once more so a late processFinished would be counted. A failed start
    // must give no signal and only the one warning.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(log.lines().size(), 1);
}

void ChildProcessTest::runSplitsOutputKeepingEmptyPieces_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("readOutput");
    QTest::addColumn<QStringList>("lines");
    // The escapes are doubled so child-helper writes real CR and LF. Splitting on LF alone keeps
    // the CR and leaves an empty piece after a final line end.
    QTest::newRow("blank line and final line end") << "a\\n\\nb\\n" << true << QStringList{"a", "", "b", ""};
    QTest::newRow("CR LF keeps the CR") << "a\\r\\nb" << true << QStringList{"a\r", "b"};
    // Empty output gives one empty piece, not an empty list.
    QTest::newRow("no output") << "" << true << QStringList{""};
    // With readOutput false the list is empty whatever the child prints.
    QTest::newRow("output not read") << "a\\nb\\n" << false << QStringList{};
}

void ChildProcessTest::runSplitsOutputKeepingEmptyPieces()
{
    QFETCH(QString, output);
    QFETCH(bool, readOutput);
    QFETCH(QStringList, lines);
    QCOMPARE(ChildProcess::run(childHelper(), {"--print", output}, readOutput), lines);
}

void ChildProcessTest::runOfMissingProgramGivesNothing()
{
    // A program that cannot start gives an empty list, unlike the single empty piece from a
    // program that printed nothing.
    QCOMPARE(ChildProcess::run(QStringLiteral("/nonexistent/folder/program.exe"), {}, true), QStringList{});
}

QTEST_GUILESS_MAIN(ChildProcessTest)
#include "test_childprocess.moc"

#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// One finished run of a program of the application folder.
struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs program to its end in the test's emulated host (the environment the
// TestHost put into this process), with extra variables on top; a program that
// hangs is killed, so nothing outlives the test.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

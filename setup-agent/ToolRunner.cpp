/*
 * Runs an external tool synchronously under a 30 second limit for each stage, logs the command and
 * its outcome, and hands back standard output as cleaned lines along with the exit code.
 */
#include "ToolRunner.h"

#include "Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>

namespace {

const int toolTimeoutMs = 30000;

QStringList outputLines(const QByteArray& output)
{
    QStringList lines;
    for (const QString& piece : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        // simplified trims and collapses whitespace, so the carriage return of a Windows line
        // ending disappears and blank lines are dropped.
        const QString line = piece.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

bool ToolRunner::runTool(const QString& program, const QStringList& arguments, QStringList* output,
                         int* exitCode)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    // Starting and finishing each get up to 30 s, so a hung tool runs for at most about 60 s
    // before it is killed.
    const bool finished = process.waitForStarted(toolTimeoutMs) && process.waitForFinished(toolTimeoutMs);
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    qInfo().noquote() << QStringLiteral("SetupAgent: ") +
                             QStringLiteral("Command '%1 (%2)' finished with status '%3', exit code: %4")
                                 .arg(QFileInfo(program).fileName(), arguments.join(QLatin1Char(',')),
                                      Utils::boolText(finished), QString::number(process.exitCode()));
    if (output)
        output->append(outputLines(process.readAllStandardOutput()));
    if (exitCode)
        *exitCode = process.exitCode();
    return finished;
}

void ToolRunner::showToolOutput(const QStringList& output, int exitCode)
{
    // A silent success logs nothing.
    if (output.isEmpty() && exitCode == 0)
        return;
    qInfo().noquote() << QStringLiteral("Service management: ") +
                             QStringLiteral("\t\t'%1'").arg(output.join(QStringLiteral(", ")));
}

/*
 * Wraps one long-lived QProcess whose end is turned into a single success signal, plus a static
 * helper that runs a program in a separate process and returns its output. The constructor wires
 * the process's error and finish signals to the slots: the error slot only logs, and the finish
 * slot emits processFinished.
 */
#include "ChildProcess.h"

#include <QDebug>

namespace {

// Limit for waits on the long-lived process, in the destructor and in waitForFinished.
const int finishTimeoutMs = 10000;
// Limit for each of run's two waits, start and finish, so run can take up to about a minute.
const int runTimeoutMs = 30000;

} // namespace

ChildProcess::ChildProcess(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ChildProcess"));
    connect(&m_process, &QProcess::errorOccurred, this, &ChildProcess::onErrorOccurred);
    connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ChildProcess::onFinished);
}

ChildProcess::~ChildProcess()
{
    // The owner is being destroyed too; it must not hear from this process any more.
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(finishTimeoutMs);
}

void ChildProcess::start(const QString& program, const QStringList& arguments)
{
    if (m_process.state() != QProcess::NotRunning) {
        // One QProcess runs one program at a time, so the old one is killed and waited for before
        // the new start.
        m_process.kill();
        m_process.waitForFinished();
    }
    // Opened for reading and writing, so the child's standard input and output are both connected.
    m_process.start(program, arguments, QIODevice::ReadWrite);
}

void ChildProcess::waitForFinished()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(finishTimeoutMs);
}

QStringList ChildProcess::run(const QString& program, const QStringList& arguments, bool readOutput)
{
    // A separate local process, so run neither touches m_process nor emits any signal.
    QProcess process;
    process.start(program, arguments);
    // A program that does not start gives an empty list even when readOutput is set.
    if (!process.waitForStarted(runTimeoutMs))
        return {};
    // On timeout the child is killed; whatever output it wrote before that is still returned
    // below.
    if (!process.waitForFinished(runTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    if (!readOutput)
        return {};
    // Example: output "a\nb\n" gives "a", "b" and an empty last piece; a carriage return before
    // each newline stays in the pieces.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
}

void ChildProcess::onErrorOccurred(QProcess::ProcessError error)
{
    qWarning().noquote() << objectName() + QStringLiteral(": Error occured: ") + errorText(error);
}

void ChildProcess::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A crash or kill is not a normal exit, so it reports false even when the code reads 0.
    emit processFinished(exitCode == 0 && exitStatus == QProcess::NormalExit);
}

QString ChildProcess::errorText(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QStringLiteral("failed to start");
    case QProcess::Crashed:
        return QStringLiteral("crashed");
    case QProcess::Timedout:
        return QStringLiteral("timed out");
    case QProcess::ReadError:
        return QStringLiteral("read error");
    case QProcess::WriteError:
        return QStringLiteral("write error");
    case QProcess::UnknownError:
        break;
    }
    // UnknownError and any value outside the enum end here.
    return QStringLiteral("unknown error");
}

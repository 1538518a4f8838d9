#pragma once

#include <QProcess>
#include <QStringList>

// A child process that a test starts and that is ended (killed) when the object
// goes, even when the test fails half-way.
class ScopedProcess
{
public:
    ScopedProcess(const QString& program, const QStringList& arguments);
    ~ScopedProcess();

    ScopedProcess(const ScopedProcess&) = delete;
    ScopedProcess& operator=(const ScopedProcess&) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Valid from start until the process has ended and been reaped.
    qint64 processId() const { return m_processId; }
    // Kills the process and waits for it.
    void stop();
    // Waits for the process to end by itself; false when it did not within timeoutMs.
    bool waitForEnd(int timeoutMs);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    qint64 m_processId = 0;
};

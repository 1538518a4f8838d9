/*
 * Starts a child process at construction and kills it and waits for it at destruction; stop() does
 * the same earlier.
 */
#include "ScopedProcess.h"

ScopedProcess::ScopedProcess(const QString& program, const QStringList& arguments)
{
    m_process.start(program, arguments);
    // The process id is kept only when the start succeeded; otherwise it stays 0.
    if (m_process.waitForStarted())
        m_processId = m_process.processId();
}

ScopedProcess::~ScopedProcess()
{
    stop();
}

void ScopedProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool ScopedProcess::waitForEnd(int timeoutMs)
{
    // A process that has already ended gives true without waiting.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

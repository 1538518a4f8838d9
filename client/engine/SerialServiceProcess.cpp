/*
 * Serializes runs: start() queues a command while one is running, and the end of a run (finished,
 * failed, or the run timer's own failed) starts the oldest waiting command.
 */
#include "SerialServiceProcess.h"

#include <QDebug>

SerialServiceProcess::SerialServiceProcess(const QString& name, int runTimeoutMs, QObject* parent)
    : ServiceProcess(name, parent), m_runTimer(this)
{
    m_runTimer.setSingleShot(true);
    m_runTimer.setInterval(runTimeoutMs);
    connect(&m_runTimer, &QTimer::timeout, this, &SerialServiceProcess::onRunTimeout);
    connect(this, &ServiceProcess::finished, this, &SerialServiceProcess::onRunEnded);
    connect(this, &ServiceProcess::failed, this, &SerialServiceProcess::onRunEnded);
}

void SerialServiceProcess::start(const QString& command)
{
    if (m_running) {
        m_waiting.append(command);
        return;
    }
    m_running = true;
    m_runTimer.start();
    ServiceProcess::start(command);
}

void SerialServiceProcess::onRunEnded()
{
    m_runTimer.stop();
    m_running = false;
    // Waiting commands go out one at a time in the order they were asked for.
    if (!m_waiting.isEmpty())
        start(m_waiting.takeFirst());
}

void SerialServiceProcess::onRunTimeout()
{
    qWarning().noquote() << objectName() +
                                QStringLiteral(": No answer from the service, the next run goes ahead");
    // Emitting failed reaches onRunEnded through the constructor's connection, which clears the
    // running flag and starts the next waiting command.
    emit failed(QStringLiteral("no answer from the service"));
}

/*
 * Starts the lab backend with "--port=0", reads its standard output up to the first line break and
 * takes the port from that line.
 */
#include "LabBackendProcess.h"

#include <QRegularExpression>
#include <QSignalSpy>

LabBackendProcess::LabBackendProcess(const QString& program, const QStringList& arguments)
    : m_process(program, QStringList{QStringLiteral("--port=0")} + arguments)
{
    if (!m_process.isRunning())
        return;
    // The first line names the port: "listening on ADDRESS:PORT".
    QProcess& process = m_process.process();
    QSignalSpy output(&process, &QProcess::readyReadStandardOutput);
    // Each wait lasts up to 10 seconds; the loop ends at the first line break, or when a wait
    // passes with no new output.
    while (!m_output.contains('\n') && (process.bytesAvailable() > 0 || output.wait(10000)))
        m_output += process.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on [0-9.]+:(\\d+)")).match(QString::fromUtf8(m_output));
    // Without a match m_port stays 0, so isRunning() is false.
    if (match.hasMatch())
        m_port = match.captured(1).toInt();
}

#pragma once

#include "ScopedProcess.h"

#include <QByteArray>

// The lab backend as a child process of a test, listening on a free loopback
// port; killed when the object goes.
class LabBackendProcess
{
public:
    // program: the lab-backend executable; "--port=0" is added to the arguments.
    LabBackendProcess(const QString& program, const QStringList& arguments);

    // Started and listening.
    bool isRunning() const { return m_port > 0 && m_process.isRunning(); }
    int port() const { return m_port; }
    // What the backend printed while starting, for failure messages.
    QByteArray startOutput() const { return m_output; }

private:
    ScopedProcess m_process;
    QByteArray m_output;
    int m_port = 0;
};

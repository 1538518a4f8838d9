/*
 * Wraps one service-run program by name: start and stop send command lines through the
 * ServiceController instance, and replies for that name become started, error and finished. A
 * start refused with an error line is matched by its exact command text while the state is still
 * StartRequested, and becomes failed. Without a controller instance at construction, no replies
 * are ever received.
 */
#include "ServiceProcess.h"

#include "ServiceController.h"
#include "ServiceReply.h"

ServiceProcess::ServiceProcess(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
    if (ServiceController* controller = ServiceController::instance()) {
        connect(controller, &ServiceController::processOutput, this, &ServiceProcess::onProcessOutput);
        connect(controller, &ServiceController::requestFailed, this, &ServiceProcess::onRequestFailed);
    }
}

void ServiceProcess::start(const QString& command)
{
    m_state = StartRequested;
    m_startCommand = command;
    if (ServiceController* controller = ServiceController::instance())
        controller->send(command);
}

void ServiceProcess::stop(const QString& command)
{
    if (ServiceController* controller = ServiceController::instance())
        controller->send(command);
}

void ServiceProcess::startProgram(const QStringList& programAndArguments)
{
    QStringList quoted;
    // For {"/usr/bin/openvpn", "--config", "a.ovpn"} this sends start: "/usr/bin/openvpn"
    // "--config" "a.ovpn".
    for (const QString& element : programAndArguments)
        quoted.append(QLatin1Char('"') + element + QLatin1Char('"'));
    start(QStringLiteral("start: %1").arg(quoted.join(QLatin1Char(' '))));
}

void ServiceProcess::kill()
{
    // The qualified call sends the kill directly even if a subclass overrides stop; the state is
    // left unchanged.
    ServiceProcess::stop(QStringLiteral("start: <kill %1>").arg(m_name));
}

void ServiceProcess::onProcessOutput(QString output)
{
    const ServiceReply reply = ServiceReply::parse(output);
    if (reply.kind == ServiceReply::Kind::None || reply.name != m_name)
        return;

    if (reply.kind == ServiceReply::Kind::Finished) {
        m_state = NotRunning;
        emit finished(int(reply.code));
    } else if (reply.code != 0) {
        m_state = NotRunning;
        emit error(int(reply.code));
    } else {
        m_state = Running;
        m_processId = reply.processId;
        emit started();
    }
}

void ServiceProcess::onRequestFailed(QString command, QString message)
{
    if (m_state != StartRequested || command != m_startCommand)
        return;
    m_state = NotRunning;
    emit failed(message);
}

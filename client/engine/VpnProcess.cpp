/*
 * Runs a tunnel program through the service process, stopping it by name and signalling once the
 * service reports the program's kill command finished.
 */
#include "VpnProcess.h"

#include "ServiceReply.h"

VpnProcess::VpnProcess(const QString& name, QObject* parent) : ServiceProcess(name, parent) {}

void VpnProcess::stop(const QString&)
{
    ServiceProcess::stop(QStringLiteral("stop: <%1>").arg(name()));
}

void VpnProcess::onProcessOutput(QString process, QString output)
{
    // Only the reply to this program's own kill command counts, and only a finished reply.
    if (process == QStringLiteral("<kill %1>").arg(name()) &&
        ServiceReply::parse(output).kind == ServiceReply::Kind::Finished)
        emit allKilled();
    ServiceProcess::onProcessOutput(output);
}

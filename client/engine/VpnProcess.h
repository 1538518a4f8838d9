#pragma once

#include "ServiceProcess.h"

// The service process of the VPN tunnel program (openvpn, wgkeeper).
class VpnProcess : public ServiceProcess
{
    Q_OBJECT

public:
    explicit VpnProcess(const QString& name, QObject* parent = nullptr);

    // Asks the service to stop the program by name; the service takes process
    // ids only and answers with a parse error, so tunnels end through their
    // management connection and kill() instead.
    void stop(const QString& command = QString()) override;

signals:
    void allKilled();

public slots:
    void onProcessOutput(QString process, QString output);
};

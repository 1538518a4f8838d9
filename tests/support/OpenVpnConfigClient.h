#pragma once

#include "OpenVpnClient.h"

#include <QFile>

// The OpenVPN client with its management port set as if its server listened,
// for tests that read the configurations it writes from its real templates.
// Header only: for the tests that link the client's engine.
class OpenVpnConfigClient : public OpenVpnClient
{
public:
    static constexpr int ManagementPort = 61973;

    OpenVpnConfigClient() { m_managementPort = ManagementPort; }

    void setManagementPort(int port) { m_managementPort = port; }

    // The file the client writes for these parameters; empty when it cannot.
    static QByteArray configFor(const ConnectionParameters& parameters)
    {
        OpenVpnConfigClient client;
        client.setParameters(parameters);
        if (!client.prepareConfig())
            return QByteArray();
        QFile file(client.configFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

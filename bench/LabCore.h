#pragma once

// The VPN core inside the lab's client namespace, as the connect benches time it:
// its own settings store, no backend, the lab's server selected.

#include "EventLoopWait.h"
#include "LabSession.h"

#include "Deployment.h"
#include "GeneralSettings.h"
#include "NetworkApi.h"
#include "PortTable.h"
#include "VpnClient.h"
#include "VpnCore.h"
#include "VpnProcess.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

class LabCore
{
public:
    static constexpr int StepTimeoutMs = 60000;

    LabCore()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        GeneralSettings::Context context;
        context.wireGuardSupported = true;
        context.credentialKey = 42;
        context.translationsFolder = m_folder.path();
        m_settings = std::make_unique<GeneralSettings>(context);
        m_settings->setUserName(LabSession::value(QStringLiteral("user")));
        m_settings->setPassword(LabSession::value(QStringLiteral("password")));
        m_api = std::make_unique<NetworkApi>(Deployment(m_folder.filePath(QStringLiteral("none.ini"))));
        m_api->stop();
        m_core = std::make_unique<VpnCore>(m_api.get(), m_settings.get());
        m_core->setVpnServerIp(LabSession::value(QStringLiteral("server-address")), QStringLiteral("Lab"));
    }

    VpnCore& core() { return *m_core; }

    // The protocol and the port, as the user picks them in the settings.
    void choose(NetworkProtocol::Value protocol, ushort port)
    {
        m_settings->setNetworkProtocol(protocol);
        if (protocol == NetworkProtocol::OpenVpnTcp)
            m_settings->setTcpPortIndex(PortTable::tcpPorts().indexOf(port));
        else if (protocol == NetworkProtocol::OpenVpnUdp)
            m_settings->setUdpPortIndex(PortTable::udpPorts().indexOf(port));
    }

    // Milliseconds from connectToVpn() to Connected; -1 on failure.
    qint64 connectTime()
    {
        QElapsedTimer timer;
        timer.start();
        m_core->connectToVpn();
        return reach(ConnectionState::Connected) ? timer.elapsed() : -1;
    }

    // Milliseconds from disconnectFromVpn() to Disconnected; -1 on failure.
    qint64 disconnectTime()
    {
        QElapsedTimer timer;
        timer.start();
        m_core->disconnectFromVpn();
        if (!reach(ConnectionState::Disconnected))
            return -1;
        const qint64 elapsed = timer.elapsed();
        // The runner service runs one wgkeeper at a time: the next round waits for "--remove".
        VpnProcess* process = m_core->client() ? m_core->client()->findChild<VpnProcess*>() : nullptr;
        if (process)
            waitForSignalCondition(
                process, &ServiceProcess::finished,
                [&] { return process->state() == ServiceProcess::NotRunning; }, StepTimeoutMs);
        return elapsed;
    }

private:
    bool reach(ConnectionState::Id state)
    {
        return waitForSignalCondition(
            m_core.get(), &VpnCore::connectionStateChanged,
            [&] { return m_core->connectionState() == state; }, StepTimeoutMs);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<GeneralSettings> m_settings;
    std::unique_ptr<NetworkApi> m_api;
    std::unique_ptr<VpnCore> m_core;
};

// A lab bench's count: its first argument (at least 1), or fallback without one.
inline int benchCount(int argc, char** argv, int fallback)
{
    return argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : fallback;
}

// False, with the reason on standard error, when this machine cannot make a lab.
inline bool labAvailable()
{
    const QString reason = LabSession::unavailableReason();
    if (!reason.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(reason));
    return reason.isEmpty();
}

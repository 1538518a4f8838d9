#pragma once

#include "ProtocolSupport.h"

#include <QStringList>

// The process's two driver checks, filled from one "driverquery /V" run.
class ProtocolSupportChecks
{
public:
    ProtocolSupportChecks();

    const ProtocolSupport& openVpn() const { return m_openVpn; }
    const ProtocolSupport& wireGuard() const { return m_wireGuard; }
    // The adapter kind names of the installed drivers: OpenVPN TAP first, then WireGuard.
    QStringList supportedProtocolNames() const;

private:
    OpenVpnProtocolSupport m_openVpn;
    WireGuardProtocolSupport m_wireGuard;
};

// Process-wide; the first call lists the drivers, later calls reuse that result.
const ProtocolSupportChecks& protocolSupport();

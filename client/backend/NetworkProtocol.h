#pragma once

#include <QObject>

// The VPN protocols the user can choose; stored by value in the settings.
class NetworkProtocol
{
    Q_GADGET

public:
    enum Value { OpenVpnUdp = 0, OpenVpnTcp = 1, Stealth = 2, WireGuard = 3 };
    Q_ENUM(Value)
};

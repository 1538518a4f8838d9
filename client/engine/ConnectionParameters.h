#pragma once

#include "DnsSettings.h"
#include "DnsType.h"
#include "Ipv4Range.h"
#include "NetworkProtocol.h"

#include <QList>
#include <QString>

// What one connection attempt needs to know, filled by the VPN core.
struct ConnectionParameters
{
    DnsType::Value dnsType = DnsType::ObtainAutomatically;
    NetworkProtocol::Value protocol = NetworkProtocol::OpenVpnUdp;
    QString password;
    QString serverAddress;
    QString userName;
    bool autoReconnectionOnError = false;
    bool ipv6Enabled = false;
    // Acts only through the kill switch; the protocol clients do not use it.
    bool allowAccessToLocalDevices = false;
    ushort port = 0;
    // The servers to force: custom addresses, the local DNS proxy, or none.
    DnsSettings dnsSettings;
    // The VPN's own DNS server.
    DnsSettings vpnDnsSettings = DnsSettings({QStringLiteral("172.16.0.1")});
    // Split tunnelling: with it on, these ranges (checked, merged) are reached
    // outside the tunnel.
    bool splitTunnelingEnabled = false;
    QList<Ipv4Range> splitTunnelingRanges;

    QList<Ipv4Range> excludedRanges() const
    {
        return splitTunnelingEnabled ? splitTunnelingRanges : QList<Ipv4Range>();
    }
};

#pragma once

#include <QStringList>

// What the machine holds of this system's protection, asked of the system
// itself (processes, services, adapters, the DNS helper's record and the
// configuration folder), never of the client's own flags, which a crash leaves
// stale. The kill switch's block is not here: only its tool, run with service
// rights, can see the firewall.
class NetworkInspection
{
public:
    virtual ~NetworkInspection() = default;

    // An openvpn of the application folder runs.
    virtual bool openVpnRuns() const;
    // The WireGuard tunnel service of this system runs.
    virtual bool tunnelServiceRuns() const;
    // The WireGuard configuration files a client left in the configuration folder, newest first.
    virtual QStringList tunnelConfigurations() const;
    // The local DNS proxy runs.
    virtual bool dnsProxyRuns() const;
    // The adapters hold the VPN's or the proxy's DNS servers instead of the user's:
    // the DNS helper's record says it switched them, or an adapter names the proxy.
    virtual bool dnsSwitchedToVpn() const;
};

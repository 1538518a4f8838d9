#pragma once

#include <QString>

// The account's WireGuard data for the tunnel configuration. One set per process:
// the VPN core fills it when a usable WireGuard account arrives, the shell clears
// it at logout.
struct WireGuardAccountData
{
    QString address;
    QString privateKey;
    // The VPN servers' key, a deployment value; the account's own copy is not used.
    QString serverPublicKey;

    bool isComplete() const
    {
        return !address.isEmpty() && !privateKey.isEmpty() && !serverPublicKey.isEmpty();
    }
    void clear() { *this = WireGuardAccountData(); }
};

WireGuardAccountData& wireGuardAccountData();

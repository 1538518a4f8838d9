#pragma once

#include "LeakProbes.h"

#include <QPointer>

class KillSwitchController;
class NetworkApi;
class QDnsLookup;
struct ServerData;

// The probes of the leak self-test on this machine: the backend's current-address
// request, a look-up through the system's resolver of the deployment's resolver
// identity name (the provider's resolvers answer it with their own address), the
// adapters' IPv6 addresses, and the kill switch tool's status run.
class SystemLeakProbes : public LeakProbes
{
    Q_OBJECT

public:
    SystemLeakProbes(NetworkApi* networkApi, KillSwitchController* killSwitch,
                     const QString& resolverIdentityName, QObject* parent = nullptr);

    void requestPublicAddress() override;
    void requestResolverIdentity() override;
    void requestIpv6Exposure() override;
    void requestKillSwitchState() override;

    // The global IPv6 addresses of the up adapters that are neither loopback nor
    // point-to-point (the tunnels): where IPv6 traffic could leave past the tunnel.
    static QStringList exposedIpv6Addresses();

private:
    void onCurrentAddress(const ServerData& location);
    void onLookupFinished();
    void onBlockStateChecked(bool inForce, bool known);

    NetworkApi* m_networkApi;
    KillSwitchController* m_killSwitch;
    QString m_resolverIdentityName;
    QPointer<QDnsLookup> m_lookup;
    bool m_addressAsked = false;
    bool m_blockStateAsked = false;
};

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// What the leak self-test asks the machine and the provider, each question
// answered later by a signal: the public address the backend sees, the address
// of the resolver that answers the system's look-ups, whether IPv6 still reaches
// out past the tunnel, and whether the kill switch's block is in force. The
// self-test judges the answers; the real probes live in SystemLeakProbes, tests
// give stand-ins.
class LeakProbes : public QObject
{
    Q_OBJECT

public:
    enum BlockState { BlockInForce = 0, BlockMissing = 1, BlockUnknown = 2 };
    Q_ENUM(BlockState)

    using QObject::QObject;

    virtual void requestPublicAddress() = 0;
    virtual void requestResolverIdentity() = 0;
    virtual void requestIpv6Exposure() = 0;
    virtual void requestKillSwitchState() = 0;

signals:
    // address: empty when the backend gave none.
    void publicAddressFound(QString address);
    // addresses: empty when the answer could not be read.
    void resolverIdentityFound(QStringList addresses);
    // addresses: the IPv6 addresses that reach out past the tunnel; none when IPv6 is blocked.
    void ipv6ExposureFound(QStringList addresses);
    void killSwitchStateFound(int state);
};

#pragma once

// What the end-to-end cases check inside the lab: the states a VPN client went
// through, name look-ups that only the tunnel can carry, and which DNS server
// the client namespace's own resolver asks; and the lab account's connection.

#include "ConnectionParameters.h"
#include "ConnectionState.h"
#include "LabSession.h"
#include "VpnClient.h"

#include <QDnsLookup>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QVector>
#include <QtTest>

namespace LabChecks {

struct StateChange
{
    ConnectionState::Id state;
    QString text;
};

// The changes a spy on connectionStateChanged recorded, in order.
inline QVector<StateChange> stateChanges(const QSignalSpy& spy)
{
    QVector<StateChange> changes;
    for (const QList<QVariant>& arguments : spy)
        changes.append({arguments.at(0).value<ConnectionState::Id>(), arguments.at(1).toString()});
    return changes;
}

inline bool reached(const QSignalSpy& spy, ConnectionState::Id state)
{
    for (const StateChange& change : stateChanges(spy)) {
        if (change.state == state)
            return true;
    }
    return false;
}

// The text that came with the first change to the state.
inline QString stateText(const QSignalSpy& spy, ConnectionState::Id state)
{
    for (const StateChange& change : stateChanges(spy)) {
        if (change.state == state)
            return change.text;
    }
    return QStringLiteral("<never reached>");
}

inline bool waitForState(const QSignalSpy& spy, ConnectionState::Id state, int timeoutMs)
{
    return QTest::qWaitFor([&] { return reached(spy, state); }, timeoutMs);
}

// The lab account on a lab server (by default the first VPN server address).
inline ConnectionParameters labParameters(NetworkProtocol::Value protocol, ushort port,
                                          const QString& serverAddress = QString())
{
    ConnectionParameters parameters;
    parameters.protocol = protocol;
    parameters.serverAddress =
        serverAddress.isEmpty() ? LabSession::value(QStringLiteral("server-address")) : serverAddress;
    parameters.port = port;
    parameters.userName = LabSession::value(QStringLiteral("user"));
    parameters.password = LabSession::value(QStringLiteral("password"));
    return parameters;
}

// Ends the client's attempt and waits until it is down, so the next case starts clean.
inline bool disconnectAndWait(VpnClient& client, int timeoutMs)
{
    client.disconnectFromServer();
    return QTest::qWaitFor([&] { return client.state() == ConnectionState::Disconnected; }, timeoutMs);
}

// The addresses of the look-up's A records, or its error.
inline QStringList addressesFound(QDnsLookup& lookup, int timeoutMs)
{
    QSignalSpy finished(&lookup, &QDnsLookup::finished);
    lookup.lookup();
    if (!finished.wait(timeoutMs) || lookup.error() != QDnsLookup::NoError)
        return {lookup.errorString()};
    QStringList addresses;
    for (const QDnsHostAddressRecord& record : lookup.hostAddressRecords())
        addresses << record.value().toString();
    return addresses;
}

// The lab's DNS answerer is reachable only through the tunnel.
inline QStringList lookUpThroughTunnel(int timeoutMs)
{
    QDnsLookup lookup(QDnsLookup::A, LabSession::value(QStringLiteral("tunnel-name")),
                      QHostAddress(LabSession::value(QStringLiteral("dns-address"))));
    return addressesFound(lookup, timeoutMs);
}

// The addresses of the name's A records as the namespace's own resolver finds them
// (its resolv.conf, which follows the default adapter's DNS servers), or the error.
inline QStringList resolve(const QString& name, int timeoutMs)
{
    QDnsLookup lookup(QDnsLookup::A, name);
    return addressesFound(lookup, timeoutMs);
}

// The address of the DNS server that answered the resolver: each lab DNS server
// answers the whoami name with its own ("dns-address" through the tunnel,
// "user-dns-address" outside it).
inline QString answeringResolver(int timeoutMs)
{
    return resolve(LabSession::value(QStringLiteral("whoami-name")), timeoutMs).join(QLatin1Char(','));
}

// A key file of the lab's deployment (WireGuard keys), trimmed; empty when unreadable.
inline QString readKey(const QString& name)
{
    QFile file(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

} // namespace LabChecks

/*
 * Answers the leak self-test's four requests, each with its own signal. The public address comes
 * through NetworkApi, the resolver identity through an asynchronous DNS look-up, and the kill
 * switch state through KillSwitchController. The IPv6 exposure is computed at once from the
 * adapters. The look-up pointer and the block-state flag keep at most one such question
 * outstanding; the address flag only marks that an answer is awaited.
 */
#include "SystemLeakProbes.h"

#include "KillSwitchController.h"
#include "NetworkApi.h"
#include "ServerData.h"

#include <QDnsLookup>
#include <QNetworkInterface>

SystemLeakProbes::SystemLeakProbes(NetworkApi* networkApi, KillSwitchController* killSwitch,
                                   const QString& resolverIdentityName, QObject* parent)
    : LeakProbes(parent), m_networkApi(networkApi), m_killSwitch(killSwitch),
      m_resolverIdentityName(resolverIdentityName)
{
    setObjectName(QStringLiteral("SystemLeakProbes"));
    connect(m_networkApi, &NetworkApi::requestCurrentIpAddressFinished, this,
            &SystemLeakProbes::onCurrentAddress);
    connect(m_killSwitch, &KillSwitchController::blockStateChecked, this,
            &SystemLeakProbes::onBlockStateChecked);
}

// The backend's answers carry no request of their own: the first one after the
// question answers it, whoever else asked.
void SystemLeakProbes::requestPublicAddress()
{
    m_addressAsked = true;
    m_networkApi->requestCurrentIpAddress();
}

void SystemLeakProbes::onCurrentAddress(const ServerData& location)
{
    // Answers that arrive while nothing was asked, or after the first answer, are ignored.
    if (!m_addressAsked)
        return;
    m_addressAsked = false;
    emit publicAddressFound(location.ip);
}

void SystemLeakProbes::requestResolverIdentity()
{
    if (m_resolverIdentityName.isEmpty()) {
        // With no name configured, an empty list is reported straight away instead of looking
        // anything up.
        emit resolverIdentityFound({});
        return;
    }
    // A look-up already under way answers this request too.
    if (m_lookup)
        return;
    // Without a name server of its own the look-up goes where every program's goes.
    m_lookup = new QDnsLookup(QDnsLookup::A, m_resolverIdentityName, this);
    connect(m_lookup, &QDnsLookup::finished, this, &SystemLeakProbes::onLookupFinished);
    m_lookup->lookup();
}

void SystemLeakProbes::onLookupFinished()
{
    QStringList addresses;
    // A failed look-up reports an empty list, as an empty name does.
    if (m_lookup->error() == QDnsLookup::NoError) {
        for (const QDnsHostAddressRecord& record : m_lookup->hostAddressRecords())
            addresses << record.value().toString();
    }
    // Deleted later because this slot runs inside the look-up's own finished signal.
    m_lookup->deleteLater();
    m_lookup = nullptr;
    emit resolverIdentityFound(addresses);
}

void SystemLeakProbes::requestIpv6Exposure()
{
    emit ipv6ExposureFound(exposedIpv6Addresses());
}

QStringList SystemLeakProbes::exposedIpv6Addresses()
{
    QStringList exposed;
    const auto requiredFlags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
        const auto flags = adapter.flags();
        if ((flags & requiredFlags) != requiredFlags || flags & QNetworkInterface::IsLoopBack ||
            flags & QNetworkInterface::IsPointToPoint)
            continue;
        for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
            const QHostAddress address = entry.ip();
            // Global unicast is 2000::/3; link-local and unique local addresses stay on the link.
            if (address.protocol() == QAbstractSocket::IPv6Protocol &&
                (address.toIPv6Address()[0] & 0xe0) == 0x20)
                exposed << address.toString();
        }
    }
    return exposed;
}

void SystemLeakProbes::requestKillSwitchState()
{
    if (m_blockStateAsked)
        return;
    m_blockStateAsked = true;
    m_killSwitch->checkBlockInForce();
}

void SystemLeakProbes::onBlockStateChecked(bool inForce, bool known)
{
    m_blockStateAsked = false;
    // For example, known true and inForce false gives BlockMissing; known false wins whatever
    // inForce says.
    emit killSwitchStateFound(!known ? BlockUnknown : inForce ? BlockInForce : BlockMissing);
}

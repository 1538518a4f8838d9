/*
 * Holds one adapter's id, name and DNS lists. The full constructor also scans every subkey of the
 * registry's network adapter class. When a subkey's device id names a known VPN driver and its
 * instance id matches the adapter's id, it sets the kind. The empty constructor skips the scan and
 * stays Generic.
 */
#include "NetworkConnection.h"

#include "host/Registry.h"

#include <QPair>
#include <QVector>

namespace {

const QString networkClassKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}");
const QString matchingDeviceId = QStringLiteral("MatchingDeviceId");
const QString netCfgInstanceId = QStringLiteral("NetCfgInstanceId");

} // namespace

NetworkConnection::NetworkConnection(QObject* parent) : QObject(parent) {}

NetworkConnection::NetworkConnection(const QString& id, const QString& name, const DnsSettings& dnsIpv4,
                                     const DnsSettings& dnsIpv6, QObject* parent)
    : QObject(parent), m_dnsIpv4(dnsIpv4), m_dnsIpv6(dnsIpv6), m_id(id), m_name(name)
{
    detectKind();
}

void NetworkConnection::detectKind()
{
    static const QVector<QPair<QString, AdapterKind>> vpnDrivers{
        {QStringLiteral("tap0901"), AdapterKind::OpenVpnTap},
        {QStringLiteral("Wintun"), AdapterKind::Wintun}};
    const auto classKey = host::openRegistryKey(networkClassKey);
    for (const QString& subKey : classKey->childGroups()) {
        classKey->beginGroup(subKey);
        if (classKey->childKeys().contains(matchingDeviceId)) {
            const QString deviceId = classKey->value(matchingDeviceId).toString();
            const QString instanceId = classKey->value(netCfgInstanceId).toString();
            for (const auto& driver : vpnDrivers) {
                // Driver ids compare exactly, instance ids case-insensitively. The break leaves
                // only the driver loop, so the scan goes on and a later matching subkey would set
                // the kind again.
                if (deviceId == driver.first && instanceId.toLower() == m_id.toLower()) {
                    m_kind = driver.second;
                    break;
                }
            }
        }
        classKey->endGroup();
    }
}

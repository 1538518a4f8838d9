/*
 * Runs "driverquery /V" once in the constructor, splits its output at CRLF and hands the same
 * lines to both checks.
 */
#include "ProtocolSupportChecks.h"

#include "AdapterKind.h"
#include "Utils.h"

ProtocolSupportChecks::ProtocolSupportChecks()
{
    const QStringList lines =
        Utils::executeCommand(QStringLiteral("driverquery /V")).split(QStringLiteral("\r\n"));
    m_wireGuard.detect(lines);
    m_openVpn.detect(lines);
}

QStringList ProtocolSupportChecks::supportedProtocolNames() const
{
    QStringList names;
    if (m_openVpn.isSupported())
        names.append(adapterKindName(AdapterKind::OpenVpnTap));
    if (m_wireGuard.isSupported())
        names.append(adapterKindName(AdapterKind::WireGuard));
    return names;
}

const ProtocolSupportChecks& protocolSupport()
{
    // A function-local static, so C++ builds it only once, even when the first calls come at the
    // same time.
    static const ProtocolSupportChecks checks;
    return checks;
}

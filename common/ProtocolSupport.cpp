/*
 * Detects a driver in driver listing lines; the two subclasses only choose which driver file and
 * name to look for.
 */
#include "ProtocolSupport.h"

ProtocolSupport::ProtocolSupport(const QString& driverFile, const QString& driverName)
    : m_driverFile(driverFile), m_driverName(driverName)
{
}

void ProtocolSupport::detect(const QStringList& lines)
{
    m_detectRan = true;
    // Each call resets the result, so only the latest lines count.
    m_supported = false;
    for (const QString& line : lines) {
        if (!line.contains(m_driverName))
            continue;
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        for (const QString& word : words) {
            // A word such as "C:\Windows\system32\drivers\tap0901.sys" ends with the file name;
            // both this test and the name test are case-sensitive.
            if (word.endsWith(m_driverFile)) {
                m_supported = true;
                return;
            }
        }
    }
}

OpenVpnProtocolSupport::OpenVpnProtocolSupport()
    : ProtocolSupport(QStringLiteral("tap0901.sys"), QStringLiteral("tap0901"))
{
}

WireGuardProtocolSupport::WireGuardProtocolSupport()
    : ProtocolSupport(QStringLiteral("wireguard.sys"), QStringLiteral("WireGuard"))
{
}

/*
 * Maps a NetworkProtocol value to its display name, optionally lowercased; values outside the four
 * cases give an empty string.
 */
#include "ProtocolName.h"

#include "NetworkProtocol.h"

QString protocolName(int protocol, bool lowerCase)
{
    QString name;
    switch (protocol) {
    case NetworkProtocol::OpenVpnUdp:
        name = QStringLiteral("OpenVPN (UDP)");
        break;
    case NetworkProtocol::OpenVpnTcp:
        name = QStringLiteral("OpenVPN (TCP)");
        break;
    case NetworkProtocol::Stealth:
        name = QStringLiteral("Stealth");
        break;
    case NetworkProtocol::WireGuard:
        name = QStringLiteral("WireGuard");
        break;
    default:
        break;
    }
    // Lowercasing turns "OpenVPN (UDP)" into "openvpn (udp)".
    return lowerCase ? name.toLower() : name;
}

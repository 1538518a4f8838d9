/*
 * Holds the OpenVPN port lists for each transport and turns them into display texts. It also maps
 * a protocol and the chosen list indexes to the port a connection uses. Stealth and WireGuard each
 * have one fixed port and ignore the indexes.
 */
#include "PortTable.h"

#include "NetworkProtocol.h"

namespace {

const quint16 stealthPort = 443;
const quint16 wireGuardPort = 55888;

QStringList texts(const QVector<quint16>& ports)
{
    QStringList result;
    for (const quint16 port : ports)
        result.append(QString::number(port));
    return result;
}

} // namespace

const QVector<quint16>& PortTable::tcpPorts()
{
    // Function-local statics are built once, on first use, so the returned references stay valid
    // for the life of the program.
    static const QVector<quint16> ports{0, 20, 21, 23, 25, 110, 143, 1194, 1239, 1289, 3389, 8080};
    return ports;
}

const QVector<quint16>& PortTable::udpPorts()
{
    static const QVector<quint16> ports{88, 123, 443, 1194, 1289};
    return ports;
}

QStringList PortTable::tcpPortTexts()
{
    return texts(tcpPorts());
}

QStringList PortTable::udpPortTexts()
{
    return texts(udpPorts());
}

quint16 PortTable::portFor(int networkProtocol, uint tcpPortIndex, uint udpPortIndex)
{
    switch (networkProtocol) {
    case NetworkProtocol::OpenVpnUdp:
        // An index outside the table falls back to the first entry. For example, udpPortIndex 7
        // gives 88. On the TCP side the fallback is 0, which is shown as "auto".
        return udpPorts().at(isUdpIndex(udpPortIndex) ? int(udpPortIndex) : 0);
    case NetworkProtocol::OpenVpnTcp:
        return tcpPorts().at(isTcpIndex(tcpPortIndex) ? int(tcpPortIndex) : 0);
    case NetworkProtocol::Stealth:
        return stealthPort;
    case NetworkProtocol::WireGuard:
        return wireGuardPort;
    }
    // Reached only for protocol values outside the four cases. It gives 0, which portText() shows
    // as "auto".
    return 0;
}

QString PortTable::portText(quint16 port)
{
    return port == 0 ? QStringLiteral("auto") : QString::number(port);
}

#pragma once

#include <QStringList>
#include <QVector>
#include <QtGlobal>

// The server ports the user can choose from, per protocol. Port 0 means the
// client picks one itself ("auto").
class PortTable
{
public:
    static const QVector<quint16>& tcpPorts();
    static const QVector<quint16>& udpPorts();
    static QStringList tcpPortTexts();
    static QStringList udpPortTexts();

    static bool isTcpIndex(uint index) { return index < uint(tcpPorts().size()); }
    static bool isUdpIndex(uint index) { return index < uint(udpPorts().size()); }

    // The port a connection with this protocol uses; indexes outside their table count as 0.
    static quint16 portFor(int networkProtocol, uint tcpPortIndex, uint udpPortIndex);
    // The number, or "auto" for 0.
    static QString portText(quint16 port);
};

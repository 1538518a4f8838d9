#pragma once

#include "host/IcmpPacket.h"

#include <QHash>
#include <QSocketNotifier>

namespace host {

class IcmpEcho;

// The thread's Linux ICMP socket: sends every echo handle's requests and hands
// each answer to the handle whose sequence number it carries. A datagram ICMP
// socket, or a raw one where the system's ping group range refuses datagram
// sockets (root only). Kept for the life of the thread, as the system keeps its
// ICMP driver.
class EchoSocket
{
public:
    // The thread's socket, opened on first use; null with the system error in
    // error when no ICMP socket can be opened.
    static EchoSocket* open(int* error);
    // The thread's socket once open() succeeded, else null.
    static EchoSocket* ofThisThread();

    // 0, or the Windows error of a failed send.
    int send(IcmpEcho* echo, quint32 destination, const void* data, quint16 size);
    void forget(quint16 sequence) { m_requests.remove(sequence); }

private:
    EchoSocket(int descriptor, bool raw);
    void readAll();
    void readErrorQueue();
    void readDatagramReply();
    void readRawPacket();
    void deliver(const IcmpAnswer& answer);
    quint16 nextFreeSequence();

    const int m_descriptor;
    // Raw sockets see every ICMP packet of the host; datagram ones only their own.
    const bool m_raw;
    const quint16 m_identifier;
    quint16 m_nextSequence = 1;
    QHash<quint16, IcmpEcho*> m_requests;
    QSocketNotifier m_notifier;
};

} // namespace host

/*
 * Keeps one ICMP socket per thread for echo requests. open tries a datagram socket and falls back
 * to a raw one. send takes a free sequence number, sends the request and files the IcmpEcho under
 * that number. When the socket turns readable, the notifier calls readAll, which drains the error
 * queue (datagram sockets only) and the incoming replies or raw packets and hands each parsed
 * answer to deliver. deliver completes the handle filed under the answer's sequence, and forget
 * drops a number from that table.
 */
#include "host/EchoSocket.h"

#include "host/IcmpEcho.h"

#include <cerrno>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host {
namespace {

// Room for many replies at once: a batch of requests answers together.
const int receiveBufferBytes = 1 << 20;

// Windows error numbers for the send failures a caller may see.
const int errorAccessDenied = 5;
const int errorNetworkUnreachable = 1231;
const int errorHostUnreachable = 1232;

// Set by open and not reset in this file, so later open calls on the same thread return the same
// socket.
thread_local EchoSocket* socketOfThread = nullptr;

int sendError(int error)
{
    // EACCES and EPERM give 5, ENETUNREACH gives 1231, EHOSTUNREACH gives 1232, and any other
    // errno gives IpGeneralFailure.
    switch (error) {
    case EACCES:
    case EPERM:
        return errorAccessDenied;
    case ENETUNREACH:
        return errorNetworkUnreachable;
    case EHOSTUNREACH:
        return errorHostUnreachable;
    default:
        return IpGeneralFailure;
    }
}

} // namespace

EchoSocket* EchoSocket::ofThisThread()
{
    return socketOfThread;
}

EchoSocket* EchoSocket::open(int* error)
{
    if (socketOfThread)
        return socketOfThread;

    bool raw = false;
    // When a datagram ICMP socket is refused with EACCES or EPERM, a raw socket is tried; any
    // other error, or a failed raw socket, returns null with errno in the error.
    int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (descriptor < 0 && (errno == EACCES || errno == EPERM)) {
        descriptor = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (descriptor < 0) {
        *error = errno;
        return nullptr;
    }
    const int on = 1;
    // IP_RECVERR makes a datagram socket queue incoming ICMP errors for readErrorQueue; neither
    // setsockopt result is checked.
    if (!raw)
        ::setsockopt(descriptor, SOL_IP, IP_RECVERR, &on, sizeof on);
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    socketOfThread = new EchoSocket(descriptor, raw);
    return socketOfThread;
}

EchoSocket::EchoSocket(int descriptor, bool raw)
    : m_descriptor(descriptor), m_raw(raw), m_identifier(quint16(::getpid())),
      m_notifier(descriptor, QSocketNotifier::Read)
{
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readAll(); });
}

quint16 EchoSocket::nextFreeSequence()
{
    // Skips 0 and every number still in flight; after 65535 the counter wraps to 0, which is
    // skipped as well.
    while (m_nextSequence == 0 || m_requests.contains(m_nextSequence))
        ++m_nextSequence;
    return m_nextSequence++;
}

int EchoSocket::send(IcmpEcho* echo, quint32 destination, const void* data, quint16 size)
{
    // Every sequence number is taken by a request in flight.
    if (m_requests.size() >= 0xffff)
        return IpNoResources;
    const quint16 sequence = nextFreeSequence();
    const QByteArray packet =
        IcmpPacket::echoRequest(m_identifier, sequence, QByteArray(static_cast<const char*>(data), size));

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = destination;
    // The request is filed only after sendto succeeds, so a failed send leaves no entry; the
    // destination goes into s_addr unchanged.
    if (::sendto(m_descriptor, packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        return sendError(errno);
    echo->m_sequence = sequence;
    m_requests.insert(sequence, echo);
    return 0;
}

void EchoSocket::readAll()
{
    // Bounded, so that a flood of foreign ICMP cannot hold the event loop.
    for (int i = 0; i < 4096; ++i) {
        if (!m_raw)
            readErrorQueue();
        char probe;
        // Peeking one byte shows whether a packet waits without taking it; EAGAIN means the socket
        // is drained.
        if (::recv(m_descriptor, &probe, 1, MSG_PEEK | MSG_DONTWAIT) < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            continue; // a pending ICMP error, read from the error queue next round
        }
        if (m_raw)
            readRawPacket();
        else
            readDatagramReply();
    }
}

// Datagram sockets report ICMP errors (unreachable, time exceeded) there, with
// the request they answer as the data.
void EchoSocket::readErrorQueue()
{
    char packet[512];
    char control[512];
    for (;;) {
        iovec vector{packet, sizeof packet};
        sockaddr_in from{};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_ERRQUEUE reads only queued errors, and the loop ends once the queue is empty.
        const ssize_t size = ::recvmsg(m_descriptor, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (size < 0)
            return;
        // The data of an error entry is the request it answers.
        const QByteArray request(packet, int(size));
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_IP || header->cmsg_type != IP_RECVERR)
                continue;
            const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header));
            // Errors raised locally rather than by an ICMP message are skipped.
            if (error->ee_origin != SO_EE_ORIGIN_ICMP)
                continue;
            const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(error));
            if (const auto answer = IcmpPacket::readQueuedError(request, error->ee_type, error->ee_code,
                                                                offender->sin_addr.s_addr, m_identifier))
                deliver(*answer);
        }
    }
}

void EchoSocket::readDatagramReply()
{
    char packet[2048];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t size =
        ::recvfrom(m_descriptor, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (size < 0)
        return;
    if (const auto answer =
            IcmpPacket::readDatagramReply(QByteArray(packet, int(size)), from.sin_addr.s_addr, m_identifier))
        deliver(*answer);
}

void EchoSocket::readRawPacket()
{
    char packet[2048];
    const ssize_t size = ::recv(m_descriptor, packet, sizeof packet, 0);
    if (size < 0)
        return;
    if (const auto answer = IcmpPacket::readRawPacket(QByteArray(packet, int(size))))
        deliver(*answer);
}

void EchoSocket::deliver(const IcmpAnswer& answer)
{
    // Drops answers to other identifiers, which a raw socket sees for every ICMP packet of the
    // host.
    if (answer.identifier != m_identifier)
        return;
    IcmpEcho* echo = m_requests.value(answer.sequence);
    // Unknown sequences are dropped, and an echo reply must come from the address that was asked;
    // error answers come from other hosts, so they skip that check.
    if (!echo || (answer.isEchoReply && answer.address != echo->m_destination))
        return;
    echo->complete(answer);
}

} // namespace host

#include "host/IcmpEcho.h"

#include <QHash>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host {
namespace {

thread_local int lastErrorValue = 0;

const quint8 echoReplyType = 0;
const quint8 unreachableType = 3;
const quint8 sourceQuenchType = 4;
const quint8 echoRequestType = 8;
const quint8 timeExceededType = 11;
const quint8 parameterProblemType = 12;
const int icmpHeaderSize = 8;
// Room for many replies at once: a batch of requests answers together.
const int receiveBufferBytes = 1 << 20;

// Windows error numbers for the send failures a caller may see.
const int errorAccessDenied = 5;
const int errorNetworkUnreachable = 1231;
const int errorHostUnreachable = 1232;

quint16 readBigEndian16(const unsigned char* bytes)
{
    return quint16((bytes[0] << 8) | bytes[1]);
}

quint16 internetChecksum(const QByteArray& packet)
{
    quint32 sum = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(packet.constData());
    for (int i = 0; i + 1 < packet.size(); i += 2)
        sum += readBigEndian16(bytes + i);
    if (packet.size() % 2)
        sum += quint32(bytes[packet.size() - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

quint32 statusFor(quint8 type, quint8 code)
{
    switch (type) {
    case unreachableType:
        switch (code) {
        case 0:
            return IpDestNetUnreachable;
        case 2:
            return IpDestProtUnreachable;
        case 3:
            return IpDestPortUnreachable;
        case 4:
            return IpPacketTooBig;
        default:
            return IpDestHostUnreachable;
        }
    case timeExceededType:
        return code == 0 ? IpTtlExpiredTransit : IpTtlExpiredReassem;
    case parameterProblemType:
        return IpParamProblem;
    case sourceQuenchType:
        return IpSourceQuench;
    default:
        return IpGeneralFailure;
    }
}

int sendError(int error)
{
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

// The thread's ICMP socket: sends every handle's requests and hands each
// answer to the handle whose sequence number it carries.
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
    void deliver(quint16 identifier, quint16 sequence, quint32 from, IcmpEchoReply reply,
                 const QByteArray& data);
    quint16 nextFreeSequence();

    const int m_descriptor;
    // Raw sockets see every ICMP packet of the host; datagram ones only their own.
    const bool m_raw;
    const quint16 m_identifier;
    quint16 m_nextSequence = 1;
    QHash<quint16, IcmpEcho*> m_requests;
    QSocketNotifier m_notifier;
};

static thread_local EchoSocket* socketOfThread = nullptr;

EchoSocket* EchoSocket::ofThisThread()
{
    return socketOfThread;
}

EchoSocket* EchoSocket::open(int* error)
{
    if (socketOfThread)
        return socketOfThread;

    bool raw = false;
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
    if (!raw)
        ::setsockopt(descriptor, SOL_IP, IP_RECVERR, &on, sizeof on);
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    // Kept for the life of the thread, as the system keeps its ICMP driver.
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
    QByteArray packet(icmpHeaderSize, '\0');
    packet[0] = char(echoRequestType);
    packet[4] = char(m_identifier >> 8);
    packet[5] = char(m_identifier & 0xff);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xff);
    packet.append(static_cast<const char*>(data), size);
    const quint16 checksum = internetChecksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xff);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = destination;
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
    unsigned char packet[512];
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
        const ssize_t size = ::recvmsg(m_descriptor, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (size < 0)
            return;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_IP || header->cmsg_type != IP_RECVERR)
                continue;
            const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header));
            if (error->ee_origin != SO_EE_ORIGIN_ICMP || size < icmpHeaderSize)
                continue;
            const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(error));
            IcmpEchoReply reply{offender->sin_addr.s_addr, statusFor(error->ee_type, error->ee_code), 0, 0,
                                0};
            deliver(m_identifier, readBigEndian16(packet + 6), 0, reply, QByteArray());
        }
    }
}

void EchoSocket::readDatagramReply()
{
    unsigned char packet[2048];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t size =
        ::recvfrom(m_descriptor, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (size < icmpHeaderSize || packet[0] != echoReplyType)
        return;
    const IcmpEchoReply reply{from.sin_addr.s_addr, IpSuccess, 0, quint16(size - icmpHeaderSize), 0};
    // The kernel gave the socket its own identifier and filters by it.
    deliver(m_identifier, readBigEndian16(packet + 6), from.sin_addr.s_addr, reply,
            QByteArray(reinterpret_cast<const char*>(packet) + icmpHeaderSize, int(size) - icmpHeaderSize));
}

void EchoSocket::readRawPacket()
{
    unsigned char packet[2048];
    const ssize_t size = ::recv(m_descriptor, packet, sizeof packet, 0);
    if (size < 20)
        return;
    const int headerSize = (packet[0] & 0x0f) * 4;
    if (size < headerSize + icmpHeaderSize)
        return;
    quint32 from;
    std::memcpy(&from, packet + 12, sizeof from);
    const unsigned char* icmp = packet + headerSize;
    const quint8 type = icmp[0];

    if (type == echoReplyType) {
        const int dataSize = int(size) - headerSize - icmpHeaderSize;
        const IcmpEchoReply reply{from, IpSuccess, 0, quint16(dataSize), quint16(headerSize - 20)};
        deliver(readBigEndian16(icmp + 4), readBigEndian16(icmp + 6), from, reply,
                QByteArray(reinterpret_cast<const char*>(icmp) + icmpHeaderSize, dataSize));
        return;
    }
    if (type != unreachableType && type != timeExceededType && type != parameterProblemType &&
        type != sourceQuenchType)
        return;
    // An error quotes the request's IP header and the first bytes of its ICMP header.
    const unsigned char* quoted = icmp + icmpHeaderSize;
    if (size < headerSize + icmpHeaderSize + 20)
        return;
    const int quotedHeaderSize = (quoted[0] & 0x0f) * 4;
    if (size < headerSize + icmpHeaderSize + quotedHeaderSize + icmpHeaderSize)
        return;
    const unsigned char* request = quoted + quotedHeaderSize;
    if (request[0] != echoRequestType)
        return;
    const IcmpEchoReply reply{from, statusFor(type, icmp[1]), 0, 0, 0};
    deliver(readBigEndian16(request + 4), readBigEndian16(request + 6), 0, reply, QByteArray());
}

// from is 0 for errors, which may come from any router on the way.
void EchoSocket::deliver(quint16 identifier, quint16 sequence, quint32 from, IcmpEchoReply reply,
                         const QByteArray& data)
{
    if (identifier != m_identifier)
        return;
    IcmpEcho* echo = m_requests.value(sequence);
    if (!echo || (from != 0 && from != echo->m_destination))
        return;
    reply.roundTripTime = quint32(echo->m_sent.elapsed());
    echo->complete(reply, data);
}

// --- the handle ----------------------------------------------------------------

IcmpEcho::IcmpEcho()
{
    m_timeout.setSingleShot(true);
    // A coarse timer may fire 5 % early; a time-out must not.
    m_timeout.setTimerType(Qt::PreciseTimer);
    connect(&m_timeout, &QTimer::timeout, this, &IcmpEcho::timeOut);
}

IcmpEcho::~IcmpEcho()
{
    cancel();
}

void IcmpEcho::cancel()
{
    if (m_pending)
        EchoSocket::ofThisThread()->forget(m_sequence);
    m_pending = false;
    m_timeout.stop();
}

IcmpEcho* IcmpEcho::create()
{
    int error = 0;
    if (!EchoSocket::open(&error)) {
        lastErrorValue = error;
        return nullptr;
    }
    return new IcmpEcho();
}

void IcmpEcho::close(IcmpEcho* handle)
{
    if (!handle)
        return;
    handle->cancel();
    // Later, because the routine that closes it may run inside the handle's own code.
    handle->deleteLater();
}

quint32 IcmpEcho::sendEcho2(IcmpCompletionRoutine routine, void* context, quint32 destination,
                            const void* requestData, quint16 requestSize, char* replyBuffer,
                            quint32 replySize, quint32 timeout)
{
    // A handle serves the thread that created it, as its completion routine does.
    if (m_pending || !replyBuffer || !EchoSocket::ofThisThread()) {
        lastErrorValue = IcmpErrorInvalidParameter;
        return 0;
    }
    if (replySize < sizeof(IcmpEchoReply) + requestSize) {
        lastErrorValue = IcmpErrorInsufficientBuffer;
        return 0;
    }
    m_destination = destination;
    m_sent.start();
    const int error = EchoSocket::ofThisThread()->send(this, destination, requestData, requestSize);
    if (error != 0) {
        lastErrorValue = error;
        return 0;
    }
    m_routine = routine;
    m_context = context;
    m_replyBuffer = replyBuffer;
    m_replySize = replySize;
    m_pending = true;
    m_timeout.start(int(timeout));
    lastErrorValue = IcmpErrorIoPending;
    return 0;
}

void IcmpEcho::timeOut()
{
    complete(IcmpEchoReply{m_destination, IpReqTimedOut, quint32(m_sent.elapsed()), 0, 0}, QByteArray());
}

void IcmpEcho::complete(const IcmpEchoReply& reply, const QByteArray& data)
{
    if (!m_pending)
        return;
    cancel();

    IcmpEchoReply stored = reply;
    const quint32 room = m_replySize - quint32(sizeof(IcmpEchoReply));
    stored.dataSize = quint16(qMin<quint32>(quint32(data.size()), room));
    std::memcpy(m_replyBuffer, &stored, sizeof stored);
    std::memcpy(m_replyBuffer + sizeof stored, data.constData(), stored.dataSize);
    // The routine may close the handle: nothing of this object is touched after it.
    m_routine(m_context);
}

quint32 IcmpEcho::parseReplies(char* replyBuffer, quint32 replySize)
{
    if (!replyBuffer || replySize < sizeof(IcmpEchoReply)) {
        lastErrorValue = IcmpErrorInvalidParameter;
        return 0;
    }
    IcmpEchoReply reply;
    std::memcpy(&reply, replyBuffer, sizeof reply);
    if (reply.status == IpReqTimedOut) {
        lastErrorValue = int(reply.status);
        return 0;
    }
    return 1;
}

int IcmpEcho::lastError()
{
    return lastErrorValue;
}

} // namespace host

/*
 * A raw ICMP socket reads every echo request that arrives in the namespace. readRequests turns
 * each request into an echo reply or an unreachable message and schedules it with a single-shot
 * timer tied to the notifier. send then emits it through a raw socket bound to the requested
 * address; one such socket is opened per address and kept in m_senders. Destroying the notifier
 * first drops the pending timers before any socket closes.
 */
#pragma once

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Answers the echo requests on this namespace's loopback in place of the
// kernel, each address after its own delay in milliseconds; unlisted addresses
// answer at once. Replies leave from the requested address, as a remote host's
// would.
class EchoResponder
{
public:
    // Delays that are no delays.
    static constexpr int neverAnswers = -1;
    // Neither special value is ever used as a wait: qMax in readRequests turns the unreachable
    // case into an immediate send.
    static constexpr int hostUnreachable = -2;

    explicit EchoResponder(const QHash<QString, int>& delays)
    {
        for (auto it = delays.cbegin(); it != delays.cend(); ++it)
            m_delays.insert(inet_addr(it.key().toLatin1().constData()), it.value());
        m_listener = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        // Without a socket (for example without root) no notifier is made and isValid reports
        // false.
        if (m_listener < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    }

    ~EchoResponder()
    {
        // The notifier is the context of every pending reply timer, so deleting it first cancels
        // those replies before their sockets close.
        m_notifier.reset();
        for (const int socket : qAsConst(m_senders))
            ::close(socket);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    bool isValid() const { return m_listener >= 0; }

private:
    void readRequests()
    {
        unsigned char packet[2048];
        for (;;) {
            // The socket is non-blocking: the loop drains every queued packet and returns at the
            // first error, normally once the queue is empty.
            const ssize_t size = ::recv(m_listener, packet, sizeof packet, 0);
            if (size < 0)
                return;
            // Raw IPv4 sockets also deliver the IP header, whose length is the low nibble of the
            // first byte in 32-bit words; 0x45 gives 20 bytes.
            const int headerSize = (packet[0] & 0x0f) * 4;
            // Needs 8 ICMP bytes after the header and type 8 (echo request); the replies this
            // object sends arrive here too, but their type differs, so they are skipped.
            if (size < headerSize + 8 || packet[headerSize] != 8)
                continue;
            quint32 source, destination;
            // Source and destination sit at offsets 12 and 16 of the IP header, kept raw in
            // network byte order.
            std::memcpy(&source, packet + 12, 4);
            std::memcpy(&destination, packet + 16, 4);
            const int delay = m_delays.value(destination, 0);
            if (delay == neverAnswers)
                continue;
            QByteArray reply;
            if (delay == hostUnreachable) {
                // Type 3 code 1, quoting the request's IP header and first 8 ICMP bytes.
                reply = QByteArray("\x03\x01\0\0\0\0\0\0", 8);
                reply.append(reinterpret_cast<const char*>(packet), headerSize + 8);
            } else {
                reply =
                    QByteArray(reinterpret_cast<const char*>(packet) + headerSize, int(size) - headerSize);
                reply[0] = 0; // echo reply
                // Only the type changes to 0; identifier, sequence and payload stay so the
                // requester can match the reply. The checksum field is zeroed before summing.
                reply[2] = reply[3] = 0;
            }
            const quint16 checksum = internetChecksum(reply);
            reply[2] = char(checksum >> 8);
            reply[3] = char(checksum & 0xff);
            // The reply is captured by value; the request's source becomes the target and its
            // destination becomes the sender.
            QTimer::singleShot(qMax(delay, 0), m_notifier.get(),
                               [this, reply, source, destination] { send(reply, source, destination); });
        }
    }

    void send(const QByteArray& reply, quint32 to, quint32 from)
    {
        // One sender socket per local address, reused for later replies and closed in the
        // destructor.
        int socket = m_senders.value(from, -1);
        if (socket < 0) {
            socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            // Binding to the requested address makes the kernel use it as source, because this raw
            // socket leaves the IP header to the kernel.
            local.sin_addr.s_addr = from;
            ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
            m_senders.insert(from, socket);
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = to;
        ::sendto(socket, reply.constData(), size_t(reply.size()), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }

    static quint16 internetChecksum(const QByteArray& data)
    {
        quint32 sum = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        // Internet checksum: the sum of 16-bit big-endian words, with an odd last byte padded by a
        // zero low byte, carries folded back in, then complemented.
        for (int i = 0; i + 1 < data.size(); i += 2)
            sum += quint32((bytes[i] << 8) | bytes[i + 1]);
        if (data.size() % 2)
            sum += quint32(bytes[data.size() - 1]) << 8;
        while (sum >> 16)
            sum = (sum & 0xffff) + (sum >> 16);
        return quint16(~sum);
    }

    QHash<quint32, int> m_delays;
    QHash<quint32, int> m_senders;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
